#pragma once

class PictureImage;

// The image buttons' pictures: a normal, a hover and a pressed picture per button, loaded from
// the folder "image" at every mouse event. A picture that cannot be loaded is reported once per
// file in a run (once for all of them when their folder is missing); after that the button
// keeps the picture it has, without a message.
namespace ButtonPictures {

struct Set {
    const char* normal;
    const char* hover;
    const char* pressed;
};

inline constexpr Set kStart{"image/button28.jpg", "image/button29.jpg", "image/button2A.jpg"};
inline constexpr Set kFind{"image/button13.jpg", "image/button12.jpg", "image/button11.jpg"};
inline constexpr Set kLookup{"image/button22.jpg", "image/button23.jpg", "image/button24.jpg"};
inline constexpr Set kChart{"image/button25.jpg", "image/button26.jpg", "image/button27.jpg"};
inline constexpr Set kDebtors{"image/button1C.jpg", "image/button1D.jpg", "image/button1E.jpg"};
inline constexpr Set kOk{"image/button2.jpg", "image/button3.jpg", "image/button4.jpg"};
inline constexpr Set kSwitchOff{"image/button14.jpg", "image/button8.jpg", "image/button9.jpg"};

// Hover picture on a mouse move over the image, pressed picture on a press of any button,
// normal picture on a release.
void attach(PictureImage* image, const Set& set);

// Puts the normal picture back (a move over the free area around the image).
void restore(PictureImage* image, const Set& set);

// Loads one picture file into the image.
void load(PictureImage* image, const char* file);

// Forgets which files were reported, so that the next failure is reported again.
void resetReports();

} // namespace ButtonPictures
