#!/usr/bin/env python3
"""Writes tables.cpp, the word, name and host tables of the fake-data functions.

Seeded from Debian word lists (apt-get install wordnet-base miscfiles):
  wordnet-base  /usr/share/wordnet/index.adj, index.noun: adjectives and nouns,
                the most often tagged first; data.noun: family names (single-word
                names of people described as English, British or American)
  miscfiles     /usr/share/dict/propernames.gz: given names, split by sex with
                the ending rules and the lists below
The choice is deterministic: running the script again writes the same file.
"""
import gzip
import os
import sys

WORDNET = "/usr/share/wordnet"
PROPERNAMES = "/usr/share/dict/propernames.gz"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tables.cpp")


def index_words(path):
    """(lemma, tag count) of every lemma of an index file."""
    words = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            t = line.split()
            pointers = int(t[3])
            tagged = int(t[5 + pointers])
            words.append((t[0], tagged))
    return words


# Words no sample should show.
BLOCKED = set("""
abo bitch chink coon cunt dago dyke fag faggot gook gyp honky jap kike kraut nigger paki raghead retard slut spic
tranny wetback whore wop fuck shit cock dick pussy twat bastard nazi hitlerian
""".split())


def plain(word, allow_hyphen=True):
    if word in BLOCKED:
        return False
    if not word or word[0] == "-" or word[-1] == "-" or "--" in word:
        return False
    return all(c.isascii() and (c.islower() or (allow_hyphen and c == "-")) for c in word)


def pick(candidates, count):
    """The count most often tagged, ties in byte order."""
    ranked = sorted(candidates, key=lambda w: (-w[1], w[0]))
    return [w for w, _ in ranked[:count]]


def adjectives():
    words = [(w, n) for w, n in index_words(f"{WORDNET}/index.adj") if plain(w) and 3 <= len(w) <= 15]
    words = [(w, n) for w, n in words if "abandoned" <= w <= "zigzag"]
    fixed = {"abandoned", "zigzag"}
    short = pick([x for x in words if len(x[0]) == 3], 29)
    hyphen = pick([x for x in words if "-" in x[0]], 34)
    longest = pick([x for x in words if len(x[0]) == 15 and "-" not in x[0]], 1)
    chosen = set(short) | set(hyphen) | set(longest) | fixed
    rest = [x for x in words if len(x[0]) > 3 and "-" not in x[0] and x[0] not in chosen]
    chosen |= set(pick(rest, 1328 - len(chosen)))
    return sorted(chosen)


def nouns():
    words = [(w, n) for w, n in index_words(f"{WORDNET}/index.noun") if plain(w) and 2 <= len(w) <= 19]
    words = [(w, n) for w, n in words if "aardvark" <= w <= "zucchini"]
    acronyms = {"ATM", "CD", "SUV", "T-shirt", "TV"}
    fixed = {"aardvark", "zucchini"}
    hyphen = pick([x for x in words if "-" in x[0] and x[0] != "t-shirt"], 97)
    longest = pick([x for x in words if len(x[0]) == 19], 1)
    chosen = set(hyphen) | set(longest) | fixed
    rest = [x for x in words if "-" not in x[0] and x[0] not in chosen and x[0] not in ("atm", "cd", "suv", "tv")]
    chosen |= set(pick(rest, 6659 - len(acronyms) - len(chosen)))
    return sorted(chosen | acronyms)


# Given names whose ending tells nothing, and the exceptions to the endings.
FEMALE = set("""
Alice Ann Anne April Astrid Audrey Beatrix Beth Bridget Carol Carole Caroline Carolyn Catherine Cathryn Cathrin
Charity Chastity Claire Clare Colleen Coleen Dawn Deirdre Doris Dorothy Edith Eileen Elizabeth Elisabeth Ellen Esther
Ethel Eve Evelyn Faith Fay Frances Gail Gale Gayle Gertrude Grace Gretchen Guinevere Gwen Harriet Hazel Heather Helen
Hope Ingrid Irene Iris Isabel Jan Jane Janet Jean Jill Joan Joanne Jocelyn Joy Judith Kate Karen Kathleen Kathryn Kathy
Kay Kim Kristen Kristin Lynn Madeleine Margaret Marian Marilyn Mary Maureen Meg Megan Mildred Miriam Nancy Noreen Pam
Patty Pat Peggy Priscilla Rachel Raymonde Rose Ruth Sally Sarah Sharon Shirley Sue Susan Suzanne Sylvia Tracy Trudy
Vivian Wendy Carisa Cherie Cindy Cindie Cathy Betty Betsy Becky Beckie Brandy Brandi Bonnie Connie Debbie Debi Darci
Dory Dori Esme Gigi Ginny Jenny Judy Lucy Molly Polly Holly Kelly Shelly Emily Amy Ami Tiffany Beverly Bethany Audrey
Mandy Marcy Nelly Penny Sandy Stacy Stacey Sherry Terry Tammy Mary Heidi Naomi Ingrid Kristi Cristi Dani Dannie Adrienne
Abigail Adeline Agnes Alison Allison Amber Ashley Avery Beatrice Bernadette Blanche Brooke Brooklyn Camille Carmen
Charlotte Chelsea Cheryl Christine Courtney Crystal Daisy Danielle Dolores Eleanor Elaine Ellie Eloise Erin Evangeline
Florence Gabrielle Genevieve Gillian Gloria Gwendolyn Hannah Hayley Hilary Ivy Jacqueline Jasmine Jessica Josephine
Joyce Julie Juliet Kaitlyn Kimberly Lauren Leah Lillian Lorraine Louise Madison Mabel Margot Marjorie Melody Meredith
Michelle Mildred Muriel Nicole Olive Paige Pearl Phyllis Rachael Rebecca Robin Rosalind Rosemary Sadie Scarlett
Shannon Sophie Stephanie Tabitha Taylor Theresa Valerie Violet Whitney Winifred Yvonne Zoe
""".split())
MALE = set("""
Adlai Aaron Ezra Joshua Luca Nikita Sasha Andrea Dana Gianluca Jonah Noah Elijah Caleb Jeremiah Zachariah Micah Isaiah
Archie Charlie Eddie Bernie Ernie Earnie Donnie Ronnie Jackie Dannie Stevie Willie Freddie Frankie Bobbie Billie Lonnie
Wayne Dwayne Duane Blaine Blayne Shane Eugene Gene Lorne Jerome Wallace Maurice Horace Clarence Lance Vince Bruce Royce
Boyce Pierce Ellice Byrne Rene Andre Dale Clyde Lyle Kyle Doyle Cole Neville Jose Joe Mike Dave Steve Pete
Clive Steve Jake Lee Moe Abe Gabe Luke Duke Mike Shane Blake Wade Jude Ole Pierre Everette Monte Dante Vince
""".split())
FEMALE_ENDINGS = ("a", "ie", "ine", "elle", "ette", "een", "ynn", "lyn", "ice", "ene", "anne", "ah", "ey", "i")


def given_names():
    with gzip.open(PROPERNAMES, "rt", encoding="latin-1") as f:
        names = {n.strip() for n in f if n.strip().isascii() and n.strip().isalpha()}
    names = sorted(names | FEMALE | MALE)
    female, male = [], []
    for name in names:
        if name in MALE:
            male.append(name)
        elif name in FEMALE or name.endswith(FEMALE_ENDINGS):
            female.append(name)
        else:
            male.append(name)
    return spread(male, 500), spread(female, 500)


def spread(items, count):
    if len(items) < count:
        sys.exit(f"only {len(items)} names for {count}")
    return [items[i * len(items) // count] for i in range(count)]


def family_names():
    found = set()
    with open(f"{WORDNET}/data.noun", encoding="latin-1") as f:
        for line in f:
            if line.startswith(" "):
                continue
            t = line.split()
            if t[1] != "18":
                continue
            gloss = line.split("|", 1)[1] if "|" in line else ""
            if not any(k in gloss for k in ("English", "British", "United States", "American")):
                continue
            # Biographies give the years of life; peoples and languages do not.
            if not any(c.isdigit() for c in gloss):
                continue
            for i in range(int(t[3], 16)):
                w = t[4 + 2 * i]
                if w.isascii() and w.isalpha() and w[0].isupper() and w[1:].islower() and 3 <= len(w) <= 10:
                    found.add(w)
    return spread(sorted(found), 463)


def emit(out, name, words):
    """The words packed into one block: a table without pointers to relocate at start-up."""
    out.append(f"constexpr auto {name} = foundation::packStrings([] {{")
    out.append(f"  return std::array<std::string_view, {len(words)}>{{")
    line = "     "
    for w in words:
        item = f' "{w}",'
        if len(line) + len(item) > 118:
            out.append(line)
            line = "     "
        line += item
    out.append(line)
    out.append("  };")
    out.append("});")
    out.append("")


def write(adj, noun, male, female, last):
    out = ["// Generated by make_tables.py beside this file; do not edit.", "// clang-format off", "",
           '#include "oxbeam/jv_generator/fake_tables.hpp"', "", "namespace oxbeam::jv_generator::fake {", "",
           "namespace {", ""]
    emit(out, "packedAdjectives", adj)
    emit(out, "packedNouns", noun)
    emit(out, "englishMaleNames", male)
    emit(out, "englishFemaleNames", female)
    emit(out, "englishLastNames", last)
    out.append("}  // namespace")
    out.append("")
    out.append("const foundation::StringTable adjectives = packedAdjectives;")
    out.append("const foundation::StringTable nouns = packedNouns;")
    out.append("")
    out.append("const std::unordered_map<Country, CountryNames> personNames = {")
    out.append("    {0, CountryNames{NameSet{englishMaleNames, englishLastNames}, "
               "NameSet{englishFemaleNames, englishLastNames}}},")
    out.append("};")
    out.append("")
    out.append("}  // namespace oxbeam::jv_generator::fake")
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    adj = adjectives()
    noun = nouns()
    male, female = given_names()
    last = family_names()
    assert len(adj) == 1328 and len(noun) == 6659, (len(adj), len(noun))
    write(adj, noun, male, female, last)


if __name__ == "__main__":
    main()
