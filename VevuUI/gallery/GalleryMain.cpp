// Writes every gallery picture to the folder named on the command line, or
// with --list prints the names of the pictures it would write.
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <exception>

#include "gallery/Gallery.hpp"
#include "gallery/GalleryPictures.hpp"
#include "headless/HeadlessApplication.hpp"

namespace {

int usage() {
    std::fputs("usage: vevu_gallery FOLDER | --list\n", stderr);
    // Wrong usage exits with 2, while a failed run exits with 1.
    return 2;
}

// Walks families, samples, appearances and ratios in the same nesting as allPictureNames, so
// --list and the files written agree. The first failure ends the run and leaves the pictures
// already written in place.
int writePictures(const QString& folder) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "vevu_gallery: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    const QDir out(folder);
    for (const vevu::gallery::RegisteredFamily& family : vevu::gallery::families()) {
        for (const vevu::gallery::Sample& sample : family.samples()) {
            for (const vevu::Appearance appearance : vevu::gallery::galleryAppearances) {
                for (const int ratio : vevu::gallery::galleryRatios) {
                    const QString name = vevu::gallery::pictureName(family.name, sample.state, appearance, ratio);
                    // make() runs in the innermost loop because renderSample takes the widget
                    // over; one sample therefore builds four widgets, two appearances times two
                    // ratios.
                    const QImage picture = vevu::gallery::renderSample(sample.make(), appearance, ratio);
                    if (!picture.save(out.filePath(name), "PNG")) {
                        std::fprintf(stderr, "vevu_gallery: cannot write %s\n", qPrintable(out.filePath(name)));
                        return 1;
                    }
                }
            }
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Widgets need a living application, so this comes before either branch, and inside the
        // try so that its exceptions are reported too.
        vevu::HeadlessApplication headless(argc, argv);
        const QStringList arguments = QCoreApplication::arguments();
        // The program name counts as the first argument, so 2 means exactly one was given.
        if (arguments.size() != 2) return usage();
        if (arguments.at(1) == QLatin1String("--list")) {
            QTextStream(stdout) << vevu::gallery::allPictureNames().join(QLatin1Char('\n')) << '\n';
            return 0;
        }
        return writePictures(arguments.at(1));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vevu_gallery: %s\n", error.what());
        return 1;
    }
}
