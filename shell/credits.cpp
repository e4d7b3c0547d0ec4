// Credit lines of the suite.
#include "credits.h"

#include <stdio.h>

// Builds captions and About texts from fixed credit strings chosen by edition, formatting them
// into the caller's buffer. Any value other than SuiteEditionEarlier yields the Edition 4 wording,
// here as in EditionLines.
static const char* CaptionCredit(SuiteEdition edition)
{
    return edition == SuiteEditionEarlier ? "Biomedical Engineering Teaching Suite, Edition 3"
                                          : "Biomedical Engineering Teaching Suite, Edition 4";
}

static const char* EditionLines(SuiteEdition edition)
{
    return edition == SuiteEditionEarlier
               ? "Biomedical Engineering Teaching Suite\nEdition 3, companion programs of the course book"
               : "Biomedical Engineering Teaching Suite\nEdition 4, companion programs of the course book";
}

static const char* AuthorLines()
{
    return "Written by the authors of the teaching suite";
}

// A null program part counts as empty, which avoids a trailing space. snprintf cuts text that does
// not fit and still terminates it, provided size is not 0.
void MakeCaption(char* out, size_t size, SuiteEdition edition, const char* programPart)
{
    if (!programPart || !*programPart)
        snprintf(out, size, "%s", CaptionCredit(edition));
    else
        snprintf(out, size, "%s %s", CaptionCredit(edition), programPart);
}

void MakeAboutText(char* out, size_t size, SuiteEdition edition, const char* programPart)
{
    if (!programPart || !*programPart)
        snprintf(out, size, "%s\n\n%s", EditionLines(edition), AuthorLines());
    else
        snprintf(out, size, "%s\n\n%s\n\n%s", EditionLines(edition), programPart, AuthorLines());
}

void MakeCreditCaption(char* out, size_t size, SuiteEdition edition)
{
    snprintf(out, size, "%s", CaptionCredit(edition));
}

// Unlike MakeAboutText this does not test its parts: both must be non-null strings, and an empty
// one still leaves its blank lines.
void MakeLabAboutText(char* out, size_t size, SuiteEdition edition, const char* labLine, const char* programPart)
{
    snprintf(out, size, "%s\n\n%s\n\n%s\n%s", labLine, programPart, EditionLines(edition), AuthorLines());
}
