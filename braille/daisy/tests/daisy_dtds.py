#!/usr/bin/env python3
"""Prepares the DTDs that the converter's tests validate books against.

Takes the NCX 2005-1, OEB 1.2 package and DTBook 2005-2 DTDs out of the jar of Debian's
epubcheck package (unpacked with dpkg-deb -x into PACKAGE), writes them into FOLDER with a
copy of the DTBook DTD whose fixed version reads 2005-3, and an XML catalog (catalog.xml)
that maps their identifiers and the OEB entity file to them.

usage: daisy_dtds.py PACKAGE FOLDER
"""
import pathlib
import sys
import zipfile

INSIDE_JAR = "com/adobe/epubcheck/schema/20/dtd/"
FILES = ["ncx-2005-1.dtd", "oebpkg12.dtd", "oeb12.dtdinc", "dtbook-2005-2.dtd"]

CATALOG = """<?xml version="1.0"?>
<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog" prefer="public">
  <public publicId="-//NISO//DTD ncx 2005-1//EN" uri="ncx-2005-1.dtd"/>
  <system systemId="http://www.daisy.org/z3986/2005/ncx-2005-1.dtd" uri="ncx-2005-1.dtd"/>
  <public publicId="+//ISBN 0-9673008-1-9//DTD OEB 1.2 Package//EN" uri="oebpkg12.dtd"/>
  <public publicId="+//ISBN 0-9673008-1-9//DTD OEB 1.2 Entities//EN" uri="oeb12.dtdinc"/>
  <system systemId="http://openebook.org/dtds/oeb-1.2/oeb12.ent" uri="oeb12.dtdinc"/>
</catalog>
"""


def main():
    package, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    for jar in sorted(package.glob("usr/share/java/*.jar")):
        with zipfile.ZipFile(jar) as archive:
            names = set(archive.namelist())
            if all(INSIDE_JAR + name in names for name in FILES):
                for name in FILES:
                    (folder / name).write_bytes(archive.read(INSIDE_JAR + name))
                break
    else:
        sys.exit("no jar of the package holds the DTDs")
    dtbook = (folder / "dtbook-2005-2.dtd").read_text(encoding="utf-8")
    fixed = "version CDATA #FIXED '2005-2'"
    if fixed not in dtbook:
        sys.exit("the DTBook DTD's fixed version was not found")
    (folder / "dtbook-2005-3-test.dtd").write_text(dtbook.replace(fixed, "version CDATA #FIXED '2005-3'"),
                                                 encoding="utf-8")
    (folder / "catalog.xml").write_text(CATALOG, encoding="utf-8")


if __name__ == "__main__":
    main()
