#include "ui/richtext/html/helper_script.h"

const char HtmlEditInsertScript[] = R"JS(
)JS";
