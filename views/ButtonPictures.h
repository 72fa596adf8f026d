#pragma once

#include "PictureNames.h"

class PictureImage;

// The image buttons' pictures: a normal, a hover and a pressed picture per button, from the
// folder "image". A mouse event that asks for the picture a button shows already does nothing;
// a picture decoded before is shown again while its file keeps its size, time and inode, and a
// changed file is decoded afresh. A picture that cannot be loaded is reported once per file in
// a run (once for all of them when their folder is missing); after that the button keeps the
// picture it has, without a message.
namespace ButtonPictures {

// A button's pictures, named in the list of pictures the artwork generator draws.
using Set = PictureNames::PictureButton;

inline constexpr const Set& kStart = PictureNames::kStartButton;
inline constexpr const Set& kFind = PictureNames::kFindButton;
inline constexpr const Set& kLookup = PictureNames::kLookupButton;
inline constexpr const Set& kChart = PictureNames::kChartButton;
inline constexpr const Set& kDebtors = PictureNames::kDebtorsButton;
inline constexpr const Set& kOk = PictureNames::kOkButton;
inline constexpr const Set& kSwitchOff = PictureNames::kSwitchOffButton;

// Hover picture on a mouse move over the image, pressed picture on a press of any button,
// normal picture on a release.
void attach(PictureImage* image, const Set& set);

// Puts the normal picture back (a move over the free area around the image).
void restore(PictureImage* image, const Set& set);

// Shows one picture file in the image.
void load(PictureImage* image, const char* file);

// Forgets which files were reported, so that the next failure is reported again.
void resetReports();

} // namespace ButtonPictures
