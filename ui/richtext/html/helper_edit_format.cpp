#include "ui/richtext/html/helper_script.h"

const char HtmlEditFormatScript[] = R"JS(
)JS";
