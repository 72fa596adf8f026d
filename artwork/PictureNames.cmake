# Every picture the artwork generator draws, named once. artwork/CMakeLists.txt reads this list
# for the files the generator writes and the pictures compiled into the program, and writes it
# out as PictureNames.h, which the generator and the program include. A name is a file name
# without its extension.

# picture_button(KEY [DESIGN NAME] [IMAGES NORMAL HOVER PRESSED]): a picture button of the
# windows, known in the code as PictureNames::kKEYButton. DESIGN: the picture the window is
# built with, compiled in as :/design/NAME.jpg. IMAGES: the pictures it loads at run time from
# image/NAME.jpg as it stands, under the mouse and pressed.
picture_button(Start     DESIGN start     IMAGES button28 button29 button2A)
picture_button(Find      DESIGN find      IMAGES button13 button12 button11)
picture_button(Lookup    DESIGN lookup    IMAGES button22 button23 button24)
picture_button(Chart     DESIGN chart     IMAGES button25 button26 button27)
picture_button(Debtors   DESIGN debtors   IMAGES button1C button1D button1E)
picture_button(Ok        DESIGN ok        IMAGES button2  button3  button4)
picture_button(Cancel    DESIGN cancel)
picture_button(SwitchOff DESIGN switchoff IMAGES button14 button8  button9)
picture_button(SwitchOn  DESIGN switchon)

# tool_icon(NAME): a tool-bar icon, compiled in as :/icons/NAME.png beside NAME@2x.png, its copy
# for high-density screens; PictureNames::kNameIcon in the code.
tool_icon(add)
tool_icon(edit)
tool_icon(delete)
tool_icon(debtors)
tool_icon(lookup)
tool_icon(chart)
tool_icon(guide)
tool_icon(exit)
tool_icon(open)
tool_icon(load)

# application_icon(NAME THEME_NAME SIZES...): the program's icon, compiled in as
# :/icons/NAME.png, and at each size in the desktop's icon theme as
# icons/hicolor/SIZExSIZE/apps/THEME_NAME.png (the desktop entry's Icon).
application_icon(app telstation 16 24 32 48 64 128 256)

# splash_frames(FOLDER COUNT): the splash animation, read at run time from FOLDER/1.bmp to
# FOLDER/COUNT.bmp.
splash_frames(Image1 156)
