#include "ui/richtext/html/helper_script.h"

const char HtmlEditKeysScript[] = R"JS(
)JS";
