#!/usr/bin/env python3
"""Checks a DAISY 2005-3 text book written by the braille converter.

  check_daisy_book.py --dtds DTDS BOOK...  the books in the folders BOOK
  check_daisy_book.py --declarations OURS THEIRS
                                           every element and attribute the DTD OURS declares
                                           is declared alike in THEIRS

A book: every file parses; ids are unique within a file; every smilref, text src, content
src, manifest href and spine idref resolves; the NCX's play order rises through the book;
no work file (.nav, .pag, .mkj) is left; and xmllint (no network) validates the NCX against
ncx-2005-1.dtd, the OPF against oebpkg12.dtd, and each DTBook file against the book's own
dtbook-2005-3.dtd and against the standard's DTBook DTD (DTDS holds them with a catalog).
Problems are printed one a line; the exit code is 1 when there is any.
"""
import os
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

DTBOOK = "{http://www.daisy.org/z3986/2005/dtbook/}"
SMIL = "{http://www.w3.org/2001/SMIL20/}"
NCX = "{http://www.daisy.org/z3986/2005/ncx/}"
OPF = "{http://openebook.org/namespaces/oeb-package/1.0/}"

problems = []


book_name = ""


def problem(text):
    problems.append(f"{book_name}: {text}" if book_name else text)


def parse(path):
    try:
        return ET.parse(path).getroot()
    except ET.ParseError as error:
        problem(f"{path.name}: not well-formed: {error}")
        return None


def ids_of(root, name):
    ids = [e.get("id") for e in root.iter() if e.get("id") is not None]
    for duplicate in sorted({i for i in ids if ids.count(i) > 1}):
        problem(f"{name}: id {duplicate} more than once")
    return set(ids)


def resolve(book, ids, reference, where):
    """A reference "file#id" into a parsed file of the book."""
    file, _, fragment = reference.partition("#")
    if file not in ids:
        problem(f"{where}: {reference}: no such file")
    elif fragment and fragment not in ids[file]:
        problem(f"{where}: {reference}: no such id")


def xmllint(dtds, dtd, paths):
    if not paths:
        return
    environment = dict(os.environ, XML_CATALOG_FILES=str(dtds / "catalog.xml"))
    run = subprocess.run(["xmllint", "--nonet", "--noout", "--dtdvalid", str(dtd)] + [str(p) for p in paths],
                         env=environment, capture_output=True, text=True)
    if run.returncode != 0:
        problem(f"against {dtd.name}:\n{run.stderr}")


def check_book(dtds, book):
    names = sorted(p.name for p in book.iterdir())
    for name in names:
        if name.endswith((".nav", ".pag", ".mkj")):
            problem(f"work file left: {name}")
    for needed in ("Bindery.ncx", "Bindery.opf", "Bindery.css", "Bindery.res", "dtbook-2005-3.dtd"):
        if needed not in names:
            problem(f"missing: {needed}")
    roots, ids = {}, {}
    for name in names:
        if name.endswith((".xml", ".smil", ".ncx", ".opf", ".res")):
            root = parse(book / name)
            if root is not None:
                roots[name] = root
                ids[name] = ids_of(root, name)

    for name, root in roots.items():
        if root.tag == DTBOOK + "dtbook":
            for element in root.iter():
                if element.get("smilref"):
                    resolve(book, ids, element.get("smilref"), name)
        elif root.tag == SMIL + "smil":
            for text in root.iter(SMIL + "text"):
                resolve(book, ids, text.get("src"), name)

    ncx = roots.get("Bindery.ncx")
    if ncx is not None:
        entries = []
        for tag in ("navPoint", "pageTarget"):
            orders = []
            for entry in ncx.iter(NCX + tag):
                content = entry.find(NCX + "content")
                resolve(book, ids, content.get("src"), "Bindery.ncx")
                orders.append(int(entry.get("playOrder")))
                entries.append((int(entry.get("playOrder")), content.get("src")))
            if orders != sorted(set(orders)):
                problem(f"Bindery.ncx: the {tag}s' play order does not rise: {orders}")
        entries.sort()
        if [order for order, _ in entries] != list(range(1, len(entries) + 1)):
            problem("Bindery.ncx: play order is not 1, 2, 3 ...")
        places = [tuple(int(n) for n in re.findall(r"\d+", src)) for _, src in entries]
        if places != sorted(places):
            problem("Bindery.ncx: play order is not document order")
        if ncx.find(NCX + "navMap") is None:
            problem("Bindery.ncx: no navMap")

    opf = roots.get("Bindery.opf")
    if opf is not None:
        manifest = {item.get("id"): item.get("href") for item in opf.iter(OPF + "item")}
        for href in manifest.values():
            if href not in names:
                problem(f"Bindery.opf: {href}: no such file")
        for itemref in opf.iter(OPF + "itemref"):
            if itemref.get("idref") not in manifest:
                problem(f"Bindery.opf: spine names {itemref.get('idref')}")

    if "Bindery.ncx" in names:
        xmllint(dtds, dtds / "ncx-2005-1.dtd", [book / "Bindery.ncx"])
    if "Bindery.opf" in names:
        xmllint(dtds, dtds / "oebpkg12.dtd", [book / "Bindery.opf"])
    texts = [book / name for name, root in roots.items() if root.tag == DTBOOK + "dtbook"]
    if "dtbook-2005-3.dtd" in names:
        xmllint(dtds, book / "dtbook-2005-3.dtd", texts)
    xmllint(dtds, dtds / "dtbook-2005-3-test.dtd", texts)


def declarations(path):
    """Elements (name -> model) and attributes ((element, name) -> (type, default)) of a DTD,
    its internal parameter entities expanded and its comments dropped."""
    text = re.sub(r"<!--.*?-->", "", path.read_text(encoding="utf-8"), flags=re.S)
    entities = {}
    for name, value in re.findall(r'<!ENTITY\s+%\s+([\w.-]+)\s+"([^"]*)"\s*>', text):
        entities.setdefault(name, value)
    for _ in range(20):
        expanded = re.sub(r"%([\w.-]+);", lambda m: entities.get(m.group(1), m.group(0)), text)
        if expanded == text:
            break
        text = expanded
    elements = {name: re.sub(r"\s+", "", model)
                for name, model in re.findall(r"<!ELEMENT\s+([\w:.-]+)\s+(.*?)>", text, flags=re.S)}
    attributes = {}
    for element, body in re.findall(r"<!ATTLIST\s+([\w:.-]+)(.*?)>", text, flags=re.S):
        for name, kind, default in re.findall(
                r"([\w:.-]+)\s+(\([^)]*\)|[A-Z]+)\s+(#REQUIRED|#IMPLIED|#FIXED\s+['\"][^'\"]*['\"]|['\"][^'\"]*['\"])",
                body):
            attributes[(element, name)] = (re.sub(r"\s+", "", kind),
                                           re.sub(r"\s+", " ", default).replace('"', "'"))
    return elements, attributes


def model_names(model):
    return set(re.findall(r"#PCDATA|EMPTY|ANY|[\w:.-]+", model))


def check_declarations(ours, theirs):
    our_elements, our_attributes = declarations(ours)
    their_elements, their_attributes = declarations(theirs)
    for name, model in our_elements.items():
        if name not in their_elements:
            problem(f"element {name} is not declared in {theirs.name}")
            continue
        names, their_names = model_names(model), model_names(their_elements[name])
        if not names <= their_names or ("#PCDATA" in names) != ("#PCDATA" in their_names) \
                or ("EMPTY" in names) != ("EMPTY" in their_names):
            problem(f"element {name}: {model} does not fit {their_elements[name]}")
    for key, declared in our_attributes.items():
        if their_attributes.get(key) != declared:
            problem(f"attribute {key[1]} of {key[0]}: {declared}, in {theirs.name} {their_attributes.get(key)}")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--declarations":
        check_declarations(pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]))
    elif len(sys.argv) >= 4 and sys.argv[1] == "--dtds":
        global book_name
        for book in sys.argv[3:]:
            book_name = book
            check_book(pathlib.Path(sys.argv[2]), pathlib.Path(book))
    else:
        sys.exit(__doc__)
    for line in problems:
        print(line)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
