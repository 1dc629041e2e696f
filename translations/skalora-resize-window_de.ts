<?xml version="1.0" encoding="utf-8"?>
<!-- SPDX-FileCopyrightText: 2026 Orvelin -->
<!-- SPDX-License-Identifier: GPL-3.0-or-later -->
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BatchResultLine</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>TBatchReport</name>
    <message>
        <source>; 1 written with a warning</source>
        <translation>; 1 mit einer Warnung geschrieben</translation>
    </message>
    <message>
        <source>; %1 written with warnings</source>
        <translation>; %1 mit Warnungen geschrieben</translation>
    </message>
    <message>
        <source>Failed: %1</source>
        <translation>Gescheitert: %1</translation>
    </message>
    <message>
        <source>Written with a warning: %1</source>
        <translation>Mit Warnung geschrieben: %1</translation>
    </message>
    <message>
        <source>Skipped: %1</source>
        <translation>Übersprungen: %1</translation>
    </message>
    <message>
        <source>1 output of an earlier run</source>
        <translation>1 Ausgabe eines früheren Laufs</translation>
    </message>
    <message>
        <source>%1 outputs of an earlier run</source>
        <translation>%1 Ausgaben eines früheren Laufs</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>In %1</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Bericht</translation>
    </message>
    <message>
        <source>&amp;Show earlier outputs</source>
        <translation>&amp;Frühere Ausgaben zeigen</translation>
    </message>
</context>
<context>
    <name>TBatchRunner</name>
    <message>
        <source>Cannot make a pipe for the batch</source>
        <translation>Für den Stapel kann keine Pipe angelegt werden</translation>
    </message>
</context>
<context>
    <name>TFolderNotification</name>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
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
        <translation>Skalora - Resize ist ein kleines Werkzeug, 
um JPG-Bilder zu verkleinern. Ziehen Sie 
beliebig viele Bilder auf das Programmsymbol 
oder das laufende Programm, und sie werden 
verkleinert und gespeichert.</translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>Über ...</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>Drop JPEG photos here</source>
        <translation>JPEG-Fotos hierher ziehen</translation>
    </message>
    <message>
        <source> JPEG-Quality: worst </source>
        <translation> JPEG-Qualität: schlechteste </translation>
    </message>
    <message>
        <source> JPEG-Quality: bad </source>
        <translation> JPEG-Qualität: schlecht </translation>
    </message>
    <message>
        <source> JPEG-Quality: nearly usable </source>
        <translation> JPEG-Qualität: fast brauchbar </translation>
    </message>
    <message>
        <source> JPEG-Quality: usable </source>
        <translation> JPEG-Qualität: brauchbar </translation>
    </message>
    <message>
        <source> JPEG-Quality: good </source>
        <translation> JPEG-Qualität: gut </translation>
    </message>
    <message>
        <source> JPEG-Quality: best </source>
        <translation> JPEG-Qualität: beste </translation>
    </message>
    <message>
        <source> JPEG-Quality: insane </source>
        <translation> JPEG-Qualität: wahnsinnig </translation>
    </message>
    <message>
        <source> Output </source>
        <translation> Ausgabe </translation>
    </message>
    <message>
        <source>Add to Filename:</source>
        <translation>Namenszusatz:</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Speichern in:</translation>
    </message>
    <message>
        <source>beside the originals</source>
        <translation>neben den Originalen</translation>
    </message>
    <message>
        <source>Choose ...</source>
        <translation>Wählen ...</translation>
    </message>
    <message>
        <source>Choose the folder that takes every output</source>
        <translation>Den Ordner wählen, der jede Ausgabe aufnimmt</translation>
    </message>
    <message>
        <source>Beside originals</source>
        <translation>Neben Originale</translation>
    </message>
    <message>
        <source>Write each output beside its original again</source>
        <translation>Jede Ausgabe wieder neben ihr Original schreiben</translation>
    </message>
    <message>
        <source> Resize to </source>
        <translation> Größe nach </translation>
    </message>
    <message>
        <source> Pixels </source>
        <translation> Pixel </translation>
    </message>
    <message>
        <source> Filter </source>
        <translation> Filter </translation>
    </message>
    <message>
        <source> Using IJG library </source>
        <translation> Mit der IJG-Bibliothek </translation>
    </message>
    <message>
        <source>Scale Ratio</source>
        <translation>Faktor</translation>
    </message>
    <message>
        <source> Options for even more speed</source>
        <translation> Optionen für noch mehr Tempo</translation>
    </message>
    <message>
        <source> Photo </source>
        <translation> Foto </translation>
    </message>
    <message>
        <source> JPEG-Quality </source>
        <translation> JPEG-Qualität </translation>
    </message>
    <message>
        <source>About ...</source>
        <translation>Über ...</translation>
    </message>
    <message>
        <source>Open ...</source>
        <translation>Öffnen ...</translation>
    </message>
    <message>
        <source>Choose JPEG photos to resize (Ctrl+O)</source>
        <translation>JPEG-Fotos zum Verkleinern wählen (Strg+O)</translation>
    </message>
    <message>
        <source>Open folder ...</source>
        <translation>Ordner öffnen ...</translation>
    </message>
    <message>
        <source>Choose a folder: the photos in it and in its subfolders</source>
        <translation>Einen Ordner wählen: die Fotos darin und in seinen Unterordnern</translation>
    </message>
    <message>
        <source>Quit (Esc)</source>
        <translation>Beenden (Esc)</translation>
    </message>
    <message>
        <source>Skalora - Resize
Resizes JPEG photos in batches.</source>
        <translation>Skalora - Resize
Verkleinert JPEG-Fotos stapelweise.</translation>
    </message>
    <message>
        <source>Choose JPEG photos</source>
        <translation>JPEG-Fotos wählen</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Choose a folder of JPEG photos</source>
        <translation>Einen Ordner mit JPEG-Fotos wählen</translation>
    </message>
    <message>
        <source>Choose the folder for the outputs</source>
        <translation>Den Ordner für die Ausgaben wählen</translation>
    </message>
    <message>
        <source>These settings were not used as they stand:</source>
        <translation>Diese Einstellungen wurden nicht so verwendet, wie sie stehen:</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>Do you want to overwrite the files?</source>
        <translation>Wollen Sie die Dateien überschreiben?</translation>
    </message>
    <message>
        <source> KB</source>
        <translation> KB</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>4:2:0 keeps colour once for every 2 × 2 pixels, 4:4:4 at every pixel:
crisper colour edges in a larger file.</source>
        <translation>4:2:0 hält die Farbe einmal je 2 × 2 Pixel, 4:4:4 an jedem Pixel:
schärfere Farbkanten in einer größeren Datei.</translation>
    </message>
    <message>
        <source>Originals are replaced without asking</source>
        <translation>Originale werden ohne Nachfrage ersetzt</translation>
    </message>
    <message>
        <source>Ask again</source>
        <translation>Wieder fragen</translation>
    </message>
    <message>
        <source>Ask before an output replaces its original</source>
        <translation>Fragen, bevor eine Ausgabe ihr Original ersetzt</translation>
    </message>
    <message>
        <source>Pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Box width</source>
        <translation>Rahmenbreite</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>Box height</source>
        <translation>Rahmenhöhe</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner zeigen</translation>
    </message>
    <message>
        <source>Show the folder of the outputs in the file manager</source>
        <translation>Den Ordner der Ausgaben in der Dateiverwaltung zeigen</translation>
    </message>
    <message>
        <source>Stop (Esc)</source>
        <translation>Anhalten (Esc)</translation>
    </message>
    <message>
        <source>Stop after the photos in hand</source>
        <translation>Nach den Fotos in Arbeit anhalten</translation>
    </message>
    <message>
        <source> Percent </source>
        <translation> Prozent </translation>
    </message>
    <message>
        <source>1 original in %1 would be replaced by its output.</source>
        <translation>1 Original in %1 würde durch seine Ausgabe ersetzt.</translation>
    </message>
    <message>
        <source>%1 originals in %2 would be replaced by their outputs.</source>
        <translation>%1 Originale in %2 würden durch ihre Ausgaben ersetzt.</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2</source>
        <translation>Angehalten nach %1 von %2</translation>
    </message>
    <message>
        <source>Photos are being resized. Stop and quit?</source>
        <translation>Fotos werden verkleinert. Anhalten und beenden?</translation>
    </message>
    <message>
        <source>The photos in hand are finished first; no other photo is started.</source>
        <translation>Die Fotos in Arbeit werden noch fertig; kein weiteres Foto wird begonnen.</translation>
    </message>
    <message>
        <source>Photos (%1)</source>
        <translation>Fotos (%1)</translation>
    </message>
    <message>
        <source>Photo information:</source>
        <translation>Fotoinformationen:</translation>
    </message>
    <message>
        <source>strip all</source>
        <translation>alle entfernen</translation>
    </message>
    <message>
        <source>keep all but the location</source>
        <translation>alle außer dem Ort behalten</translation>
    </message>
    <message>
        <source>keep all</source>
        <translation>alle behalten</translation>
    </message>
</context>
<context>
    <name>TPresetBox</name>
    <message>
        <source>Sets the choices below to a preset</source>
        <translation>Setzt die Wahl darunter auf eine Vorgabe</translation>
    </message>
    <message>
        <source>&amp;Preset:</source>
        <translation>&amp;Vorgabe:</translation>
    </message>
    <message>
        <source>Save, rename or delete your own presets</source>
        <translation>Eigene Vorgaben speichern, umbenennen oder löschen</translation>
    </message>
    <message>
        <source>Save as preset …</source>
        <translation>Als Vorgabe speichern …</translation>
    </message>
    <message>
        <source>Rename preset …</source>
        <translation>Vorgabe umbenennen …</translation>
    </message>
    <message>
        <source>Delete preset</source>
        <translation>Vorgabe löschen</translation>
    </message>
    <message>
        <source>&amp;Resize</source>
        <translation>&amp;Verkleinern</translation>
    </message>
    <message>
        <source>Current choices</source>
        <translation>Aktuelle Wahl</translation>
    </message>
    <message>
        <source>%1 (changed)</source>
        <translation>%1 (geändert)</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Save as preset</source>
        <translation>Als Vorgabe speichern</translation>
    </message>
    <message>
        <source>Replace your preset “%1”?</source>
        <translation>Ihre Vorgabe „%1“ ersetzen?</translation>
    </message>
    <message>
        <source>Rename preset</source>
        <translation>Vorgabe umbenennen</translation>
    </message>
    <message>
        <source>You have a preset “%1” already.</source>
        <translation>Sie haben schon eine Vorgabe „%1“.</translation>
    </message>
    <message>
        <source>Delete your preset “%1”?</source>
        <translation>Ihre Vorgabe „%1“ löschen?</translation>
    </message>
    <message>
        <source>1 photo or folder waits: choose, then Resize</source>
        <translation>1 Foto oder Ordner wartet: wählen, dann Verkleinern</translation>
    </message>
    <message>
        <source>%1 photos or folders wait: choose, then Resize</source>
        <translation>%1 Fotos oder Ordner warten: wählen, dann Verkleinern</translation>
    </message>
</context>
<context>
    <name>TPresetRunWindow</name>
    <message>
        <source>%1 — Skalora - Resize</source>
        <translation>%1 — Skalora - Resize</translation>
    </message>
    <message>
        <source>Resizing with “%1”</source>
        <translation>Verkleinern mit „%1“</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Stopped: %1</source>
        <translation>Angehalten: %1</translation>
    </message>
    <message>
        <source>Written in: %1</source>
        <translation>Geschrieben in: %1</translation>
    </message>
</context>
</TS>
