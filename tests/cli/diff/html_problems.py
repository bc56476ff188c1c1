"""Reads an HTML page with a conforming parser (html5lib in strict mode) and
prints what it finds wrong: the first parse error, or a script element in the
tree it builds. Prints nothing for a sound page."""

import sys

import html5lib

Base = html5lib.getTreeBuilder("etree")


def grow(holder, attribute, text):
    # The builder adds a cell's text a piece at a time, each entity a piece.
    # Added where it stands, the text is copied whole at every piece, which
    # took minutes for the megabyte cells of a large report; held by this
    # name alone, it grows in place.
    whole = getattr(holder, attribute) or ""
    setattr(holder, attribute, None)
    whole += text
    setattr(holder, attribute, whole)


class Element(Base.elementClass):
    """The builder's element, whose text goes where the builder's puts it."""

    def insertText(self, data, insertBefore=None):
        if not len(self._element):
            grow(self._element, "text", data)
        elif insertBefore is None:
            grow(self._element[-1], "tail", data)
        else:
            index = list(self._element).index(insertBefore._element)
            if index > 0:
                grow(self._element[index - 1], "tail", data)
            else:
                grow(self._element, "text", data)


class TreeBuilder(Base):
    elementClass = Element


def main(path):
    try:
        with open(path, "rb") as page:
            tree = html5lib.HTMLParser(tree=TreeBuilder, strict=True).parse(page)
    except Exception as error:
        print("parse error:", error)
        return
    if tree.find(".//{http://www.w3.org/1999/xhtml}script") is not None:
        print("script element")


if __name__ == "__main__":
    main(sys.argv[1])
