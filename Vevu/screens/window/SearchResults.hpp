// The model's search results, live and archived, asked for once per change
// of what they depend on: the search column and the window's subtitle read
// the same results, and a search of a large vault is not run twice for one
// keystroke.
#pragma once

#include <QObject>

#include <optional>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "catalog/NoteSearchHit.hpp"
#include "kit/ObserveOnMain.hpp"

namespace vevu {

class SearchResults : public QObject {
public:
    explicit SearchResults(AppModel& model, QObject* parent = nullptr);

    [[nodiscard]] const std::vector<NoteSearchHit>& live();
    [[nodiscard]] const std::vector<NoteSearchHit>& archived();
    [[nodiscard]] std::size_t count() { return live().size() + archived().size(); }

private:
    template <class T>
    void invalidateOn(Observable<T>& field) {
        observations_.push_back(observeOnMain<T>(*this, field, [this](const T&) {
            live_.reset();
            archived_.reset();
        }));
    }

    AppModel& model_;
    std::optional<std::vector<NoteSearchHit>> live_;
    std::optional<std::vector<NoteSearchHit>> archived_;
    std::vector<Observation> observations_;
};

}  // namespace vevu
