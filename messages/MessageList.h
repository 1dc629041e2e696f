// SPDX-FileCopyrightText: 2026 Orvelin
// SPDX-License-Identifier: GPL-3.0-or-later
// Every message of the program's Qt-free core, each a row: its name and its
// English text, whose "%1" to "%9" stand for the values it is given
// (Placeholders.h). Translations (translations/*.po) give each text in
// another language and may put its placeholders in any order; the window's
// own texts are Qt's (tr()).
//
// This file is included where the rows are turned into code, each time with
// SKALORA_MESSAGE defined for that use; it has no include guard on purpose.
// xgettext finds the texts by the macro's name.
//
// A new message is a new row here: then `cmake --build build --target
// update-translations` takes it into the catalogues, for their translators.

// --- image/: pictures, JPEG files, file names -------------------------------
SKALORA_MESSAGE(InvalidBitmapSize, "Invalid bitmap size")
SKALORA_MESSAGE(ScanLineOutOfRange, "Scan line index out of range")
// The JPEG library's own message number, and its own (English) words.
SKALORA_MESSAGE(JpegError, "JPEG error #%1")
SKALORA_MESSAGE(JpegErrorSaying, "JPEG error #%1: %2")
SKALORA_MESSAGE(PictureBeyondPixelLimit, "the picture is %1 × %2 pixels, more than the limit of %3 pixels")
SKALORA_MESSAGE(TooManyScans, "the file has more than %1 scans")
SKALORA_MESSAGE(TooMuchScanWork, "the file's scans pass over its picture more than %1 times")
SKALORA_MESSAGE(NoMemoryForPicture, "not enough memory for a %1 × %2 picture")
// The quality handed to the encoder (%1), outside what it takes (%2 to %3).
SKALORA_MESSAGE(JpegQualityOutside, "JPEG quality %1 is outside %2 to %3")
// %1: a file's name; %2: why (one of the reasons below, or the system's).
SKALORA_MESSAGE(FileCannotBeOpened, "File %1 cannot be opened")
SKALORA_MESSAGE(FileCannotBeOpenedBecause, "File %1 cannot be opened: %2")
SKALORA_MESSAGE(FileCannotBeCreated, "File %1 cannot be created")
SKALORA_MESSAGE(FileCannotBeCreatedBecause, "File %1 cannot be created: %2")
SKALORA_MESSAGE(ItIsAFolder, "it is a folder")
SKALORA_MESSAGE(ItIsANamedPipe, "it is a named pipe, not a file")
SKALORA_MESSAGE(ItIsADevice, "it is a device, not a file")
SKALORA_MESSAGE(ItIsASocket, "it is a socket, not a file")
SKALORA_MESSAGE(ItIsNoRegularFile, "it is not a regular file")
SKALORA_MESSAGE(ItIsLargerThanGiB, "it is larger than %1 GiB")
SKALORA_MESSAGE(NoMemoryToReadIt, "not enough memory to read it")
// A photo's colour profile that is left out; %1 says what is wrong with it.
SKALORA_MESSAGE(ColourProfileLeftOut, "its colour profile was left out: %1")
SKALORA_MESSAGE(ProfileTooFewBytes, "its %1 bytes are too few for a colour profile")
SKALORA_MESSAGE(ProfileTooManyBytes, "its %1 bytes are more than the %2 carried")
SKALORA_MESSAGE(ProfileSizeDiffers, "its header gives %1 bytes, its chunks hold %2")
SKALORA_MESSAGE(EncodedNotJpeg, "the encoded picture does not begin like a JPEG file")
// The pictures that djpeg writes (PNM).
SKALORA_MESSAGE(PnmWithoutNumbers, "a PNM header without its numbers")
SKALORA_MESSAGE(PnmWithoutEnd, "a PNM header without its end")
SKALORA_MESSAGE(NoBinaryPnm, "no binary PPM or PGM picture")
SKALORA_MESSAGE(PnmNotEightBits, "a PNM picture of other than 8 bits a sample")
SKALORA_MESSAGE(PnmCutShort, "a PNM picture cut short")

// --- formats/: photos of other kinds than JPEG -------------------------------
// %1 the kind of picture the file holds, %2 the kind its name says (JPEG,
// HEIF, PNG, TIFF, WebP).
SKALORA_MESSAGE(ContentIsOtherKind, "it holds a %1 picture, not the %2 picture its name says")
SKALORA_MESSAGE(ContentIsNoPhoto, "it holds no picture of a kind this program reads, not the %1 picture its name says")
// %1: the library's own words.
SKALORA_MESSAGE(HeifLibrarySaid, "the HEIF library cannot read it: %1")
SKALORA_MESSAGE(PngLibrarySaid, "the PNG library cannot read it: %1")
SKALORA_MESSAGE(TiffLibrarySaid, "the TIFF library cannot read it: %1")
SKALORA_MESSAGE(WebpLibrarySaid, "the WebP library cannot read it: %1")
SKALORA_MESSAGE(PictureHasNoSize, "it gives its picture no size")
// %1: how many pictures (frames, pages) of the file were not written.
SKALORA_MESSAGE(FirstPictureOnly, "only its first picture was written; %1 more were left out")
SKALORA_MESSAGE(HdrWrittenAsCoded, "its HDR colours (PQ or HLG) were written as coded, without tone mapping")
SKALORA_MESSAGE(BackgroundNoColour, "The background \"%1\" is no colour: give it as #RRGGBB (for example #FFFFFF).")

// --- resample/, stretch/: the resizers' refusals -----------------------------
SKALORA_MESSAGE(SourceBitmapTooSmall, "Source bitmap too small")
SKALORA_MESSAGE(NoSourceBitmap, "No source bitmap.")
SKALORA_MESSAGE(NoTargetBitmap, "No target bitmap.")
SKALORA_MESSAGE(SourceIsTarget, "Source and Target bitmaps cannot be the same.")
SKALORA_MESSAGE(BitmapsNot24Bit, "Both bitmaps must be 24bit.")
SKALORA_MESSAGE(SourcePlaneOutside, "Source plane out of bitmap bounds.")
SKALORA_MESSAGE(SourcePlaneBackwards, "Source plane runs backwards: XEnd lies left of Origin or YEnd above it.")
SKALORA_MESSAGE(PlaneNotOrthogonal, "Othogonal plane not properly set.")

// --- photo/: what a photo carries ------------------------------------------
SKALORA_MESSAGE(XmpNotCarried,
                "XMP not carried: %1 bytes of keywords, ratings and other photo information that Exiv2 cannot "
                "read, so their orientation could not be set to the turned picture's")
SKALORA_MESSAGE(XmpLocationNotLeftOut,
                "XMP not carried: %1 bytes of keywords, ratings and other photo information that Exiv2 cannot "
                "read, so the location in them could not be left out")

// --- app/jobs/: the file-size limit -------------------------------------------
// A file written at quality 1 that is still larger than the limit: %1 its
// size, %2 the limit, both in KB of 1000 bytes.
SKALORA_MESSAGE(AboveFileSizeLimit, "%1 KB at the lowest quality, above %2 KB")

// --- app/jobs/: the colours of an output ----------------------------------------
SKALORA_MESSAGE(ProfileNotConverted,
                "colours not converted to sRGB: Little CMS cannot use the photo's colour profile; they are written as "
                "they are, without a profile")

// --- app/settings/: the settings file -----------------------------------------
// A value of the settings file not used as it stands: %1 the file, %2 the
// key, %3 the value; the last placeholder the value used instead.
SKALORA_MESSAGE(SettingNotANumber, "settings file \"%1\": %2=%3 is not a number; the default %4 is used")
SKALORA_MESSAGE(SettingOutOfRange, "settings file \"%1\": %2=%3 is out of range (%4 to %5); %6 is used")
SKALORA_MESSAGE(SettingOutOfRangeDefault,
                "settings file \"%1\": %2=%3 is out of range (%4 to %5); the default %6 is used")
SKALORA_MESSAGE(SettingTooLong,
                "settings file \"%1\": %2=%3 is longer than %4 characters, which is all that can be read of it; "
                "it is not used")
SKALORA_MESSAGE(SettingNamesNoItem, "settings file \"%1\": %2=%3 names no item (%4 to %5); %6 is used")
SKALORA_MESSAGE(SettingNamesNoItemNoneChosen,
                "settings file \"%1\": %2=%3 names no item (%4 to %5); no item is chosen")
SKALORA_MESSAGE(SettingsFileTooLarge,
                "settings file \"%1\" is larger than %2 MiB: it is not read, the defaults are used, and it is "
                "never written")
SKALORA_MESSAGE(SettingsFileTooLargeToWrite, "it is larger than the settings file can be")

// %1 the file, %2 the section, %3 why (PresetNameTwice or a name refusal).
SKALORA_MESSAGE(SettingsPresetLeftOut, "%1: [%2] is left out: %3")
SKALORA_MESSAGE(PresetNameTwice, "a preset of that name comes earlier")

// --- app/batch/: a batch over its names --------------------------------------
SKALORA_MESSAGE(Stopped, "stopped")
SKALORA_MESSAGE(UnexpectedError, "an unexpected error")
SKALORA_MESSAGE(CannotStartBatch, "Cannot start the batch: %1")
// Why a name is skipped.
SKALORA_MESSAGE(NotAPhotoName, "not a photo (.jpg, .jpeg, .heic, .heif, .hif, .avif, .png, .tif, .tiff or .webp)")
SKALORA_MESSAGE(FixedRatioReadsJpegOnly, "the Fixed Ratio page reads JPEG files only")
// %1: the photo's file name, as the output record keeps it.
SKALORA_MESSAGE(EarlierOutput, "an output of an earlier run, of %1")
SKALORA_MESSAGE(CannotReadFolder, "cannot read the folder: %1")
SKALORA_MESSAGE(FolderWithoutPhotos, "a folder with no photo")
SKALORA_MESSAGE(AlreadyInTheBatch, "already in the batch: resized once")
// Why an entry of a walked folder fails: %1 the system's reason.
SKALORA_MESSAGE(CannotLookAtEntry, "cannot look at it: %1")
SKALORA_MESSAGE(FolderTooDeep, "the folder lies more than %1 folders deep in a named one: not walked")
SKALORA_MESSAGE(OutputAlreadyWritten, "its output %1 is already the output of %2 in this batch; nothing was written")
SKALORA_MESSAGE(OutputInTheWay,
                "its output %1 is already there, and this program did not write it for this photo: it is left as it "
                "is, and nothing was written")
// The question before a batch whose outputs would replace files already
// there: %1 how many, %2 the folder of the first (%3 how many others).
SKALORA_MESSAGE(ReplaceExistingQuestion,
                "%1 files where the outputs go (in %2) were not written by this program for these photos. Replace "
                "them?")
SKALORA_MESSAGE(ReplaceExistingQuestionFolders,
                "%1 files where the outputs go (in %2 and %3 other folders) were not written by this program for these "
                "photos. Replace them?")
SKALORA_MESSAGE(OutputWouldReplace, "its output would replace %1, another file of this batch; nothing was written")
// %1: the addition, control characters written out.
SKALORA_MESSAGE(AdditionHoldsSlash,
                "The name addition \"%1\" holds a \"/\". It is put into file names and cannot lead into another "
                "folder; remove the \"/\".")
SKALORA_MESSAGE(AdditionHoldsControl,
                "The name addition \"%1\" holds a control character. It is put into file names, which would not "
                "be the names shown; remove it.")
SKALORA_MESSAGE(CannotMakeOutputFolder, "Cannot make the output folder %1: %2")
// What became of a batch's files (ResultCounts.h): "3 written, 1 failed,
// 2 skipped — in /home/me/Pictures"; a count of none but the written is left out.
SKALORA_MESSAGE(CountWritten, "%1 written")
SKALORA_MESSAGE(CountFailed, ", %1 failed")
SKALORA_MESSAGE(CountSkipped, ", %1 skipped")
// %1: the folder of the outputs; the number of folders.
SKALORA_MESSAGE(InFolder, " — in %1")
SKALORA_MESSAGE(InFolders, " — in %1 folders")
SKALORA_MESSAGE(OutputSubfolderIsLink, "%1 is a link: no output is written through it")
// The progress: files done of files to do, and the time left.
SKALORA_MESSAGE(FilesDoneOf, "%1 of %2")
SKALORA_MESSAGE(HoursLeft, "%1:%2:%3 left")
SKALORA_MESSAGE(MinutesLeft, "%1:%2 left")

// --- app/choices/: a list's items named in a sentence, a choice refused ---------
SKALORA_MESSAGE(QuotedItem, "\"%1\"")
SKALORA_MESSAGE(ItemAndNext, "%1, %2")
SKALORA_MESSAGE(ItemOrLast, "%1 or %2")
// A Quality choice (%1) outside its row's range (%2 to %3).
SKALORA_MESSAGE(QualityChoiceOutside, "the quality %1 is outside %2 to %3")

// A preset's one-line summary (--list-presets, the window's preset box):
// its parts, joined as a list (ItemAndNext).
SKALORA_MESSAGE(PresetLongestSide, "longest side %1 px")
SKALORA_MESSAGE(PresetHeight, "height %1 px")
SKALORA_MESSAGE(PresetWidth, "width %1 px")
SKALORA_MESSAGE(PresetInsideBox, "inside %1 × %2")
SKALORA_MESSAGE(PresetPercent, "%1 %")
SKALORA_MESSAGE(PresetFillBox, "filling %1 × %2")
SKALORA_MESSAGE(PresetAtMostKB, "at most %1 KB")
SKALORA_MESSAGE(PresetFixedRatio, "Fixed Ratio %1")
SKALORA_MESSAGE(PresetNoSize, "no size chosen")
SKALORA_MESSAGE(PresetQuality, "quality %1")
SKALORA_MESSAGE(PresetProgressive, "progressive")
SKALORA_MESSAGE(PresetToSrgb, "converted to sRGB")
SKALORA_MESSAGE(PresetKeepsPhotoInformation, "photo information kept")
SKALORA_MESSAGE(PresetKeepsAllButTheLocation, "photo information kept but the location")
SKALORA_MESSAGE(PresetStripsPhotoInformation, "photo information stripped")
SKALORA_MESSAGE(PresetSuffix, "suffix \"%1\"")
SKALORA_MESSAGE(PresetPrefix, "prefix \"%1\"")
SKALORA_MESSAGE(PresetBesideOriginals, "beside the originals")
SKALORA_MESSAGE(PresetIntoFolder, "into %1")
// A name for a new preset of the user's that cannot be taken.
SKALORA_MESSAGE(PresetNameEmpty, "a preset needs a name")
SKALORA_MESSAGE(PresetNameTooLong, "a preset's name has at most %1 characters")
SKALORA_MESSAGE(PresetNameControl, "a preset's name cannot hold a control character")
// The preset list (--list-presets, the file managers' menus) quotes a name
// with blanks in double quotes.
SKALORA_MESSAGE(PresetNameQuote, "a preset's name cannot hold a double quote (\")")
SKALORA_MESSAGE(PresetNameBuiltIn, "\"%1\" is the name of a built-in preset")

// --- app/jobs/: the resample job and the Fixed Ratio tools -------------------------
SKALORA_MESSAGE(PictureNotResized, "The picture could not be resized.")
// %1: the filter's items, as a sentence gives them.
SKALORA_MESSAGE(NoFilterChosen, "No filter chosen. Choose %1 in the Filter box.")
SKALORA_MESSAGE(NoSideChosen, "No side chosen to resize. Choose %1 under \"Resize to\".")
SKALORA_MESSAGE(DivisionByZero, "Floating point division by zero")
SKALORA_MESSAGE(OutputBeyondJpegSide, "the output would be %1 × %2 pixels, more than JPEG's %3 pixels a side")
SKALORA_MESSAGE(OutputBeyondPixelLimit, "the output would be %1 × %2 pixels, more than the limit of %3 pixels")
SKALORA_MESSAGE(FileNeedsMoreMemory,
                "the file needs about %1 MiB, more than the run's memory budget of %2 MiB")
SKALORA_MESSAGE(DamagedNotWritten, "damaged data, not written: %1")
SKALORA_MESSAGE(ToolsNotFound, "djpeg and cjpeg were not found, neither beside the program nor on PATH")
SKALORA_MESSAGE(NoScaleRatio, "No scale ratio is chosen")
SKALORA_MESSAGE(CannotFindDirectory, "Cannot find the directory of %1: %2")
SKALORA_MESSAGE(NoMemoryToReadFile, "not enough memory to read the file")
// %1: djpeg or cjpeg; %2 what it said, or how it ended.
SKALORA_MESSAGE(ToolSaid, "%1: %2")
SKALORA_MESSAGE(ToolExitCode, "ended with exit code %1")
SKALORA_MESSAGE(ToolSignal, "ended by signal %1")
SKALORA_MESSAGE(ToolWroteTooMuch, "%1: wrote a larger file than the picture can give")
SKALORA_MESSAGE(ToolReportedDamage, "%1 reported damaged data")
SKALORA_MESSAGE(DjpegWroteTooMuch, "djpeg wrote a larger picture than the file holds")
SKALORA_MESSAGE(DjpegNotTurned, "djpeg's picture could not be turned upright: %1")
SKALORA_MESSAGE(DjpegNotConverted, "djpeg's picture could not be converted to sRGB: %1")
SKALORA_MESSAGE(CannotMakePipe, "Cannot make a pipe: %1")
SKALORA_MESSAGE(CannotMakeSocketPair, "Cannot make a socket pair: %1")
SKALORA_MESSAGE(CannotRun, "Cannot run %1: %2")
SKALORA_MESSAGE(CannotWaitForChild, "Cannot wait for a child process: %1")

// --- app/cli/: headless mode ---------------------------------------------------
// A usage error; %1 is the option as given.
SKALORA_MESSAGE(ValueMissing, "%1: a value is missing")
SKALORA_MESSAGE(TakesNoValue, "%1 takes no value")
SKALORA_MESSAGE(NotANumber, "%1: \"%2\" is not a number")
SKALORA_MESSAGE(NumberOutOfRange, "%1: %2 is out of range (%3 to %4)")
SKALORA_MESSAGE(UnknownValue, "%1: unknown value \"%2\" (use %3)")
SKALORA_MESSAGE(NotANumberOrBox, "%1: \"%2\" is not a number or a box WxH")
SKALORA_MESSAGE(OnlyOneList, "--files-from: only one list can be given")
SKALORA_MESSAGE(ListNameEmpty, "--files-from: the list's name is empty")
SKALORA_MESSAGE(UnknownOption, "unknown option \"%1\"")
// %1 the option, %2 the name given, %3 the names of the presets there are.
SKALORA_MESSAGE(UnknownPreset, "%1: unknown preset \"%2\" (use %3)")
// A command line of the window program starting with --preset.
SKALORA_MESSAGE(PresetRunOptionsOnly,
                "--preset without --no-window takes photos and options; --help, --version, --list-presets and "
                "--files-from need --no-window")
// --list-presets: a preset's name as shown (%1) and its summary (%2).
SKALORA_MESSAGE(ListedPreset, "%1: %2")
SKALORA_MESSAGE(NullNeedsFilesFrom, "--null needs --files-from")
SKALORA_MESSAGE(NoFilesGiven, "no files given")
SKALORA_MESSAGE(TryHelp, "Try \"skalora-resize --no-window --help\" for more information.")
// --files-from's list: %1 is "standard input" or the list's name in quotes.
SKALORA_MESSAGE(StandardInput, "standard input")
SKALORA_MESSAGE(CannotReadList, "--files-from: cannot read %1: %2")
SKALORA_MESSAGE(ListIsAFolder, "--files-from: %1 is a folder")
SKALORA_MESSAGE(ListIsADevice, "--files-from: %1 is a device, not a list of names")
SKALORA_MESSAGE(ListLineTooLong, "--files-from: %1 holds a name longer than %2 bytes (line %3)")
SKALORA_MESSAGE(ListNameTooLong, "--files-from: %1 holds a name longer than %2 bytes (name %3)")
SKALORA_MESSAGE(ListWithoutNames, "--files-from: %1 gives no name in %2 MiB")
// An option of one page given with the other's: %1 the option as given, %2
// its page; %3 the --method word, %4 that page (or the second option, %4 its page).
SKALORA_MESSAGE(OptionOfOtherPage, "%1 is an option of the \"%2\" page, but --method %3 chooses the \"%4\" page")
SKALORA_MESSAGE(OptionsOfBothPages,
                "%1 is an option of the \"%2\" page and %3 one of the \"%4\" page: give the options of one page "
                "only")
// %1 the page's name, %2 the settings file, %3 the other page's --method word.
SKALORA_MESSAGE(PageFromSettings,
                "resizing on the \"%1\" page, which the settings file \"%2\" chooses (--method %3 for the other)")
SKALORA_MESSAGE(FixedNeedsTools, "--method fixed needs djpeg and cjpeg beside the program or on PATH")
// %1: the option that gives the missing choice.
SKALORA_MESSAGE(SettingsChooseNoFilter, "the settings file chooses no filter; give %1")
SKALORA_MESSAGE(SettingsChooseNoSide, "the settings file chooses no side to resize; give %1")
SKALORA_MESSAGE(StoppedBySignal, "stopped by %1 after %2 of %3 files")
SKALORA_MESSAGE(ASignal, "a signal")
SKALORA_MESSAGE(CannotWatchStopSignals, "Cannot watch for stop signals")
// One line a file on stderr: %1 the file's name.
SKALORA_MESSAGE(FileFailed, "%1: %2")
SKALORA_MESSAGE(FileWarning, "%1: warning: %2")
// --verbose, for a file whose quality the file-size limit chose.
SKALORA_MESSAGE(FileQualityChosen, "%1: written at quality %2")
SKALORA_MESSAGE(FileSkipped, "%1: skipped (%2)")
SKALORA_MESSAGE(AdditionEmptyUnderscore,
                "The name addition is empty; writing with \"_\" in front instead (--overwrite replaces the "
                "originals).")
// The progress line: files done of files to do, the percentage, the time left.
SKALORA_MESSAGE(ProgressLine, "%1, %2%")
SKALORA_MESSAGE(ProgressLineWithTimeLeft, "%1, %2%, %3")
SKALORA_MESSAGE(CannotStartWindow, "cannot start the window program \"%1\": %2")
SKALORA_MESSAGE(OwnDirectoryUnknown, "the program's own directory is unknown")
SKALORA_MESSAGE(WithoutWindowHint,
                "Without a window: skalora-resize --no-window [options] FILE... (see skalora-resize --no-window "
                "--help)")
SKALORA_MESSAGE(NoDisplay, "no display: use --no-window to resize without a window (see --help)")
