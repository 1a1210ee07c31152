<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>Fixture</name>
    <message>
        <source>Translated</source>
        <translation>번역됨</translation>
    </message>
    <message>
        <source>Draft</source>
        <translation type="unfinished">초안</translation>
    </message>
</context>
</TS>
