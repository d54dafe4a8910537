/* Reads an iCalendar document on standard input with libical, runs its restriction check (the
 * property rules of each METHOD and component) and prints every error it finds, one a line.
 * Exits with 0 when the document parses and passes, 1 when it has errors, 2 when it cannot be read.
 * A second outside opinion on what the exporter writes, beside python3-icalendar. */
#include <libical/ical.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(void)
{
    size_t size = 0, capacity = 1 << 16;
    char *text = malloc(capacity);
    size_t n;
    while (text && (n = fread(text + size, 1, capacity - size - 1, stdin)) > 0) {
        size += n;
        if (capacity - size < 2) {
            capacity *= 2;
            text = realloc(text, capacity);
        }
    }
    if (!text)
        return 2;
    text[size] = '\0';
    icalcomponent *calendar = icalparser_parse_string(text);
    free(text);
    if (!calendar) {
        fprintf(stderr, "not an iCalendar document\n");
        return 2;
    }
    int passes = icalrestriction_check(calendar);
    int errors = 0;
    /* The parser and the check record their findings as X-LIC-ERROR properties on the components. */
    for (icalcomponent *c = calendar; c; c = NULL) {
        icalproperty *p;
        for (p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
            printf("VCALENDAR: %s\n", icalproperty_get_xlicerror(p));
            ++errors;
        }
        icalcomponent *inner;
        for (inner = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); inner;
             inner = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
            for (p = icalcomponent_get_first_property(inner, ICAL_XLICERROR_PROPERTY); p;
                 p = icalcomponent_get_next_property(inner, ICAL_XLICERROR_PROPERTY)) {
                printf("%s: %s\n", icalcomponent_kind_to_string(icalcomponent_isa(inner)),
                       icalproperty_get_xlicerror(p));
                ++errors;
            }
            icalcomponent *alarm;
            for (alarm = icalcomponent_get_first_component(inner, ICAL_ANY_COMPONENT); alarm;
                 alarm = icalcomponent_get_next_component(inner, ICAL_ANY_COMPONENT))
                for (p = icalcomponent_get_first_property(alarm, ICAL_XLICERROR_PROPERTY); p;
                     p = icalcomponent_get_next_property(alarm, ICAL_XLICERROR_PROPERTY)) {
                    printf("%s: %s\n", icalcomponent_kind_to_string(icalcomponent_isa(alarm)),
                           icalproperty_get_xlicerror(p));
                    ++errors;
                }
        }
    }
    icalcomponent_free(calendar);
    return passes && errors == 0 ? 0 : 1;
}
