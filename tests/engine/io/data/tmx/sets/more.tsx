<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="more" tilewidth="4" tileheight="4" tilecount="4" columns="2">
 <image source="more.png" width="8" height="8"/>
</tileset>
