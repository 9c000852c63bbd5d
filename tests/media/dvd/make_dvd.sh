#!/bin/sh
# Builds a small PAL test disc in $1 (the disc folder, VIDEO_TS inside):
# a root menu with two buttons, each starting its own title; each title has
# two chapters, an English AC-3 5.1 audio stream (440 Hz) and a French AC-3
# stereo one (1000 Hz) and one Chinese subtitle stream. The title set's root
# menu leads back to the disc's menu.
set -e
export VIDEO_FORMAT=PAL
out="$1"
work="$out.work"
mkdir -p "$work"
cd "$work"

# Title video: 12 s, chapters at 0 and 6 s; two audio streams with distinct tones.
for t in 1 2; do
  ffmpeg -loglevel error -y \
    -f lavfi -i "testsrc=size=720x576:rate=25:duration=12" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=12" \
    -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=12" \
    -filter_complex "[1:a]pan=5.1|FL=c0|FR=c0|FC=c0|LFE=c0|BL=c0|BR=c0[en];[2:a]pan=stereo|FL=c0|FR=c0[fr]" \
    -map 0:v -map "[en]" -map "[fr]" -target pal-dvd \
    -c:v mpeg2video -b:v 1500k -g 12 -c:a:0 ac3 -b:a:0 384k -c:a:1 ac3 -b:a:1 192k -f dvd "title$t.mpg"
done

# Menu: still background with two boxes, and the button highlights as a subpicture.
ffmpeg -loglevel error -y -f lavfi -i "color=c=navy:size=720x576:rate=25:duration=4" \
  -f lavfi -i "anullsrc=r=48000:cl=stereo" -t 4 \
  -vf "drawbox=x=100:y=200:w=200:h=100:color=white:t=fill,drawbox=x=420:y=200:w=200:h=100:color=white:t=fill" \
  -c:v mpeg2video -b:v 1500k -c:a mp2 -target pal-dvd -f dvd menu_bg.mpg
ffmpeg -loglevel error -y -f lavfi -i "color=c=black@0.0:size=720x576:duration=0.04,format=rgba" -frames:v 1 \
  -vf "drawbox=x=95:y=195:w=210:h=110:color=red@1.0:t=6,drawbox=x=415:y=195:w=210:h=110:color=red@1.0:t=6,split[a][b];[a]palettegen=max_colors=4:reserve_transparent=1[p];[b][p]paletteuse=dither=none" \
  hl.png
cat > menu.xml <<XML
<subpictures><stream><spu start="00:00:00.00" force="yes" highlight="hl.png" select="hl.png">
<button name="b1" x0="94" y0="194" x1="306" y1="306" right="b2"/>
<button name="b2" x0="414" y0="194" x1="626" y1="306" left="b1"/>
</spu></stream></subpictures>
XML
VIDEO_FORMAT=PAL spumux -m dvd -s 0 menu.xml < menu_bg.mpg > menu.mpg 2>spumux.log

# One subtitle stream in each title: the frame picture from 1 s to 10 s.
cat > subs.xml <<XML
<subpictures><stream><spu start="00:00:01.00" end="00:00:10.00" image="hl.png"/></stream></subpictures>
XML
for t in 1 2; do
  spumux -m dvd -s 0 subs.xml < "title$t.mpg" > "title${t}s.mpg" 2>>spumux.log
done

cat > dvd.xml <<XML
<dvdauthor dest="$out">
 <vmgm>
  <menus>
   <video format="pal"/>
   <pgc entry="title">
    <button name="b1">jump title 1;</button>
    <button name="b2">jump title 2;</button>
    <vob file="menu.mpg" pause="inf"/>
   </pgc>
  </menus>
 </vmgm>
 <titleset>
  <menus>
   <video format="pal"/>
   <pgc entry="root">
    <pre>jump vmgm menu entry title;</pre>
   </pgc>
  </menus>
  <titles>
   <video format="pal"/>
   <audio lang="en"/>
   <audio lang="fr"/>
   <subpicture lang="zh"/>
   <pgc><vob file="title1s.mpg" chapters="0,0:06"/><post>call vmgm menu;</post></pgc>
   <pgc><vob file="title2s.mpg" chapters="0,0:06"/><post>call vmgm menu;</post></pgc>
  </titles>
 </titleset>
</dvdauthor>
XML
VIDEO_FORMAT=PAL dvdauthor -x dvd.xml >dvdauthor.log 2>&1
cd /
rm -rf "$work"
