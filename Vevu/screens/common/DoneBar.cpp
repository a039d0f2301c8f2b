/*
 * Appends a separator line and a button row to a sheet's column and wires the button to the
 * dialog's accept().
 */
#include "Vevu/screens/common/DoneBar.hpp"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vevu {

QPushButton* addDoneBar(QDialog& sheet, QVBoxLayout& column) {
    // The sheet is the parent of both widgets and deletes them, so the returned button must not
    // outlive it.
    auto* divider = new QFrame(&sheet);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column.addWidget(divider);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(doneBarPadding, doneBarPadding, doneBarPadding, doneBarPadding);
    bar->addStretch(1);
    auto* done = new QPushButton(doneBarTitle, &sheet);
    done->setDefault(true);
    done->setAccessibleName(doneBarTitle);
    bar->addWidget(done);
    column.addLayout(bar);
    QObject::connect(done, &QPushButton::clicked, &sheet, &QDialog::accept);
    return done;
}

}  // namespace vevu
