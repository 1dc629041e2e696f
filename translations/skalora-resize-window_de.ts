<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BatchResultLine</name>
    <message>
        <source>%1 written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, %1 skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> — in %1 folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> — in </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TBatchReport</name>
    <message>
        <source>%1 written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, %1 skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; 1 written with a warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>; %1 written with warnings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: failed: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: warning: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: skipped (%2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TBatchRunner</name>
    <message>
        <source>Cannot make a pipe for the batch</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TInfoForm</name>
    <message>
        <source>Skalora - Resize is a little tool to resize 
JPG-images. Just drop any number of 
images onto the program icon or the 
running program and they will get 
resized and saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About ...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Drop JPEG photos here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> JPEG-Quality: worst </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> JPEG-Quality: bad </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> JPEG-Quality: nearly usable </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> JPEG-Quality: usable </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> JPEG-Quality: good </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> JPEG-Quality: best </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> JPEG-Quality: insane </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Output </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add to Filename:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>beside the originals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the folder that takes every output</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Beside originals</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write each output beside its original again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Resize to </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Pixels </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Filter </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Using IJG library </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scale Ratio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Options for even more speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Photo </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> JPEG-Quality </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose JPEG photos to resize (Ctrl+O)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open folder ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a folder: the photos in it and in its subfolders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skalora - Resize
Resizes JPEG photos in batches.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose JPEG photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JPEG photos (*.jpg *.JPG *.jpeg *.JPEG)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a folder of JPEG photos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the folder for the outputs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These settings were not used as they stand:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to overwrite the files?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
