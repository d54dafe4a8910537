/* Expands calendar-standard recurrence rules for the rule tests, a second outside opinion beside
 * rrule_oracle.py. Same input and output: blocks of "DTSTART:yyyymmdd" and "RRULE:..." lines on
 * standard input; for each RRULE line one output line of its dates as yyyymmdd joined by commas.
 * Exits with 2 on a rule the library cannot read. */
#include <libical/ical.h>

#include <stdio.h>
#include <string.h>

enum { MaxDates = 10000 };

static void trim(char *line)
{
    size_t n = strlen(line);
    while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r' || line[n - 1] == ' '))
        line[--n] = '\0';
}

int main(void)
{
    char line[4096];
    char start[64] = "";
    while (fgets(line, sizeof line, stdin)) {
        trim(line);
        if (strncmp(line, "DTSTART:", 8) == 0) {
            snprintf(start, sizeof start, "%s", line + 8);
            continue;
        }
        if (strncmp(line, "RRULE:", 6) != 0)
            continue;
        struct icalrecurrencetype rule = icalrecurrencetype_from_string(line + 6);
        struct icaltimetype first = icaltime_from_string(start);
        if (rule.freq == ICAL_NO_RECURRENCE || icaltime_is_null_time(first)) {
            fprintf(stderr, "unreadable rule: DTSTART:%s %s\n", start, line);
            return 2;
        }
        icalrecur_iterator *it = icalrecur_iterator_new(rule, first);
        if (!it) {
            fprintf(stderr, "no iterator for: %s\n", line);
            return 2;
        }
        const char *separator = "";
        for (int i = 0; i < MaxDates; ++i) {
            struct icaltimetype t = icalrecur_iterator_next(it);
            if (icaltime_is_null_time(t))
                break;
            printf("%s%04d%02d%02d", separator, t.year, t.month, t.day);
            separator = ",";
        }
        printf("\n");
        icalrecur_iterator_free(it);
    }
    return 0;
}
