// The gallery shows every widget of the UI library in its main states, in
// light and dark, at device pixel ratio 1 and 2. A widget family adds itself
// from a file of its own under gallery/<folder>/, with one registration
// function that lists its samples:
//
//   namespace {
//   vevu::gallery::Samples textLabelSamples() {
//       return {{"plain", [] { return std::make_unique<vevu::TextLabel>(...); }}, ...};
//   }
//   const vevu::gallery::Family family("TextLabel", textLabelSamples);
//   }  // namespace
//
// Samples are made only once the application exists, afresh for each
// picture; a sample sets its own width when its height follows it.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace vevu::gallery {

struct Sample {
    QString state;  // letters, digits and "-": part of the file name
    std::function<std::unique_ptr<QWidget>()> make;
};
using Samples = std::vector<Sample>;
using SampleList = Samples (*)();

// Registers a family at program start; names are letters and digits.
class Family {
public:
    Family(const char* name, SampleList samples);
};

struct RegisteredFamily {
    QString name;
    SampleList samples;
};

// Every registered family, sorted by name.
[[nodiscard]] std::vector<RegisteredFamily> families();

}  // namespace vevu::gallery
