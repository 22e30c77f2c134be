<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CurrentLanguage</name>
    <message>
        <source>English</source>
        <comment>Name of the language in it's language</comment>
        <translation>Deutsch</translation>
    </message>
</context>
</TS>
