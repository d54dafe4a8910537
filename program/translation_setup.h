#pragma once

// What start-up registers for the translation of messages: the mail view's translation bar asks
// the web services' translation client to detect and translate, and reads the target language and
// the list of languages, named in the interface language. The list starts from the copy kept in
// the program and is refreshed from the service after each opening of a database.
void InstallTranslationServices();
