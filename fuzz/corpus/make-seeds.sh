#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Orvelin
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed corpora of the fuzz targets into the folders beside this
# script. The seeds are committed; run this only to make them again (needs
# cjpeg and jpegtran from libjpeg-turbo-progs, a C compiler with libjpeg, and
# the tests' make_test_photo and make_other_photo, which scripts/setup.sh
# builds into build/).
set -euo pipefail
cd "$(dirname "$0")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Bytes from numbers 0..255.
bytes() { for value in "$@"; do printf "\\$(printf %03o "$value")"; done; }
le16() { bytes $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { bytes $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
zeros() { head -c "$1" /dev/zero; }

# A picture of gradients and an edge: W x H, P6 (colour) or P5 (gray).
picture() {
  local kind=$1 width=$2 height=$3 x y
  printf '%s\n%d %d\n255\n' "$kind" "$width" "$height"
  for ((y = 0; y < height; y++)); do
    for ((x = 0; x < width; x++)); do
      local edge=$(((x > width / 2) * 90))
      if [ "$kind" = P6 ]; then
        bytes $(((x * 16 + edge) % 256)) $(((y * 16) % 256)) $(((x * 8 + y * 8) % 256))
      else
        bytes $(((x * 12 + y * 4 + edge) % 256))
      fi
    done
  done
}

# ---- JPEG object -----------------------------------------------------------
picture P6 16 16 >"$scratch/colour.ppm"
picture P6 13 7 >"$scratch/odd.ppm"
picture P5 16 16 >"$scratch/gray.pgm"
cjpeg -quality 75 "$scratch/colour.ppm" >jpeg/baseline.jpg
cjpeg -quality 75 -progressive "$scratch/colour.ppm" >jpeg/progressive.jpg
cjpeg -quality 75 -grayscale "$scratch/colour.ppm" >jpeg/gray-from-colour.jpg
cjpeg -quality 90 -progressive "$scratch/gray.pgm" >jpeg/gray-progressive.jpg
cjpeg -quality 75 -arithmetic "$scratch/colour.ppm" >jpeg/arithmetic.jpg
cjpeg -quality 75 -restart 1B "$scratch/colour.ppm" >jpeg/restart.jpg
cjpeg -quality 75 -sample 2x1 "$scratch/odd.ppm" >jpeg/odd-size-2x1.jpg
cjpeg -quality 95 -sample 1x1 -optimize -rgb "$scratch/colour.ppm" >jpeg/rgb-444.jpg
printf '0;\n1;\n2;\n' >"$scratch/three-scans.txt"
jpegtran -scans "$scratch/three-scans.txt" jpeg/baseline.jpg >jpeg/three-scans.jpg
head -c 322 jpeg/progressive.jpg >jpeg/progressive-cut.jpg

# CMYK with an Adobe segment, and YCCK: the library's API, as no tool writes them.
cat >"$scratch/cmyk.c" <<'C'
#include <stdio.h>
#include <jpeglib.h>
int main(int argc, char **argv) {
  struct jpeg_compress_struct c; struct jpeg_error_mgr e; JSAMPLE row[8 * 4]; JSAMPROW rows[1] = {row};
  c.err = jpeg_std_error(&e); jpeg_create_compress(&c); jpeg_stdio_dest(&c, stdout);
  c.image_width = 8; c.image_height = 8; c.input_components = 4; c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c); jpeg_set_colorspace(&c, argc > 1 ? JCS_YCCK : JCS_CMYK); jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < 8; y++) { for (int i = 0; i < 32; i++) row[i] = (JSAMPLE)(i * 8 + y * 16); jpeg_write_scanlines(&c, rows, 1); }
  jpeg_finish_compress(&c); jpeg_destroy_compress(&c); return 0;
}
C
cc -o "$scratch/cmyk" "$scratch/cmyk.c" -ljpeg
"$scratch/cmyk" >jpeg/cmyk.jpg
"$scratch/cmyk" ycck >jpeg/ycck.jpg

# Hostile ones: a header claiming 65500 x 65500 pixels over the data of
# baseline.jpg, and progressive.jpg with its last scan repeated 600 times.
cp jpeg/baseline.jpg jpeg/huge-header.jpg
frame=$(LC_ALL=C grep -obUaP '\xff\xc0' jpeg/huge-header.jpg | head -n 1 | cut -d: -f1)
bytes 255 220 255 220 | dd of=jpeg/huge-header.jpg bs=1 seek=$((frame + 5)) conv=notrunc status=none
cat >"$scratch/scans.c" <<'C'
#include <stdio.h>
/* Copies a JPEG file from stdin to stdout with its last scan (SOS segment
   and entropy-coded data) repeated N more times before the end marker. */
static unsigned char in[1 << 20];
int main(int argc, char **argv) {
  long size = (long)fread(in, 1, sizeof in, stdin), at = 2, start = 0, end = 0, n = 0;
  sscanf(argv[1], "%ld", &n);
  while (at + 4 <= size && in[at + 1] != 0xD9) {
    long next = at + 2 + (in[at + 2] << 8 | in[at + 3]);
    if (in[at + 1] == 0xDA) {
      while (next + 1 < size && !(in[next] == 0xFF && in[next + 1] != 0 && (in[next + 1] < 0xD0 || in[next + 1] > 0xD7))) next++;
      start = at; end = next;
    }
    at = next;
  }
  fwrite(in, 1, end, stdout);
  while (n-- > 0) fwrite(in + start, 1, end - start, stdout);
  fwrite(in + end, 1, size - end, stdout);
  return 0;
}
C
cc -o "$scratch/scans" "$scratch/scans.c"
"$scratch/scans" 600 <jpeg/progressive.jpg >jpeg/many-scans.jpg

# Camera files: EXIF (Orientation 6, GPS, a thumbnail), XMP and IPTC; and a
# colour profile of two chunks.
make_test_photo=../../build/tests/support/make_test_photo
"$make_test_photo" camera 16x16 jpeg/camera.jpg
"$make_test_photo" camera-icc 16x16 jpeg/icc-two-chunks.jpg

# ---- Settings file ---------------------------------------------------------
printf '%s\n' '[Window]' 'Top=200' 'Left=200' 'ActivePage=0' '[Settings]' 'Add to Filename=# ' \
  'Resize to=0' 'Size=600' 'Jpeg-Quality=60' 'Scale=1' 'Filter=0' 'Overwrite=0' 'FastDct=0' \
  'DontUpsample=0' 'OnePass=0' '[Limits]' 'MaxPixels=268435456' '[Photo]' 'AutoOrient=1' 'KeepProfile=1' \
  'KeepMetadata=0' 'NeverEnlarge=0' >settings/written.ini
printf '%s\r\n' '; a comment' '[settings]' '  SIZE = 0x7FFFFFFF ' 'jpeg-quality=$64' 'Resize to=-5' \
  'Add to Filename="  quoted  "' 'Filter=99999999999' 'Scale=-0' 'Overwrite=2' '[WINDOW]' 'ActivePage=1' \
  'Top=-2147483648' 'Left=' '[Settings]' 'Size=20' >settings/odd.ini
printf '[Settings\nSize\n=5\n[]\n=\nOnePass=0x\nFastDct=$\n' >settings/broken.ini

# ---- Build stamp (PE header) -------------------------------------------------
# DOS header pointing at offset 64, then "PE\0\0" and a COFF header with a
# link time, then a standard PE32 optional header of zeros.
{
  bytes 77 90; zeros 58; le32 64
  bytes 80 69 0 0; le16 332; le16 0; le32 1234567890; zeros 8; le16 224; le16 258
  le16 267; zeros 222
} >linkstamp/plain.exe
# The fixed link time: the resource directory's DOS date is read instead.
# One section (.rsrc at RVA 0x1000, raw data at 0x200) holds the directory.
{
  bytes 77 90; zeros 58; le32 64
  bytes 80 69 0 0; le16 332; le16 1; le32 $((0x2A425E19)); zeros 8; le16 224; le16 258
  le16 267; zeros 110; le32 $((0x1000)); le32 16; zeros 104
  bytes 46 114 115 114 99 0 0 0; le32 16; le32 $((0x1000)); le32 $((0x200)); le32 $((0x200)); zeros 16
  zeros $((0x200 - 352))
  le32 0; le16 $((12 << 11 | 30 << 5)); le16 $(((2010 - 1980) << 9 | 6 << 5 | 15)); zeros 8
} >linkstamp/fixed-stamp-resources.exe
# No DOS header: the PE header at the very start.
{ bytes 80 69 0 0; le16 34404; le16 0; le32 4000000000; zeros 236; } >linkstamp/bare-pe.exe

# ---- Other photos (the tests' make_other_photo, libheif, libwebp, libpng, libtiff, avifenc)
other=../../build/tests/support/make_other_photo
mkdir -p heif png tiff webp
for kind in png png16 png-gray png-alpha png-interlaced png-camera; do "$other" "$kind" 16x16 "png/$kind.png"; done
for kind in tiff tiff16 tiff-tiled tiff-pages tiff-camera; do "$other" "$kind" 16x16 "tiff/$kind.tif"; done
for kind in webp webp-lossy webp-animated webp-camera; do "$other" "$kind" 16x16 "webp/$kind.webp"; done
for kind in heic heic-alpha heic-camera; do "$other" "$kind" 16x16 "heif/$kind.heic"; done
"$other" avif 16x16 heif/avif.avif

# ---- Headless arguments (NUL between arguments) --------------------------------
printf -- '--size\0800\0a.jpg' >headless/size.args
printf -- '--method=fixed\0--scale\0001/8\0--fast-dct\0--one-pass\0--dont-upsample\0x.JPG' >headless/fixed.args
printf -- '--prefix\0\0--overwrite\0--quality\0000\0--\0--help\0b.jpg' >headless/overwrite.args
printf -- '--resize-to\0width\0--filter=fast\0--quality=100\0c.jpg\0-\0d.jpg' >headless/mixed.args
printf -- '--help' >headless/help.args
printf -- '--size\0x10\0--bogus=1' >headless/bad.args
printf -- '--jobs\0003\0--files-from\0-\0--null\0e.jpg' >headless/list.args
printf -- '--no-auto-orient\0--keep-metadata\0--strip-profile\0--enlarge\0e.jpeg' >headless/photo.args
printf -- '--suffix\0-web\0--prefix=p \0--suffix=\0--output-dir\0out/web\0--no-keep-date\0f.JPG' >headless/outputs.args

# ---- --files-from lists (first byte: 0 lines, 1 NUL-ended names) ------------
mkdir -p names
printf '\0a.jpg\nwith space.jpg\n\nsub/b.JPEG\nlast-unended.jpg' >names/lines.list
printf '\0a.jpg\r\nb.jpg\r\n\r\nc.jpg\r' >names/crlf.list
printf '\0a.jpg\n\rb.jpg\n\r\r\nc.jpg\r' >names/cr-runs.list
printf '\001a.jpg\0line\nbreak.jpg\0\0cr.jpg\r\0last' >names/nul-ended.list
{ printf '\0'; head -c 5000 /dev/zero | tr '\0' n; printf '.jpg\n'; } >names/long-name.list

# ---- Folder walks (first byte: 1 recurse, 2 output folder in the tree; then
# steps of two bytes: what, which folder and name) ----------------------------
mkdir -p walk
# Folders a and b, photos in each, a link to the folder outside, the tree named.
printf '\001\000\000\000\001\001\002\001\020\001\022\002\007\005\000' >walk/tree.walk
# A photo, a link to the photo outside, a link up, the tree and a photo named twice.
printf '\003\000\000\001\002\003\005\004\001\005\002\015\000\006\002' >walk/repeated.walk
# A folder deep in folders, named by its folder and without its "/".
printf '\001\000\007\000\027\000\047\001\051\016\020\005\040' >walk/deep.walk

# ---- Colour profiles (first byte even: the profile as it stands; odd: one of
# Little CMS's, picked by the next byte, each three bytes after it a change) --
mkdir -p profiles
for base in 0 1 2 3 4; do bytes 1 "$base" >"profiles/base-$base.icc"; done
# Adobe RGB-like with its tag count and a curve's bytes changed.
bytes 1 1 128 0 255 200 0 7 201 0 0 >profiles/changed-tags.icc
# No profile at all.
bytes 0 >profiles/empty.icc
