#pragma once

// The custom scheme through which the browser hands a Google sign-in back to the program. It
// follows the registration file of the program's OAuth clients ("Mail/oauth.ini"), so a changed
// client id changes both the redirect of the sign-in and what a start-up takes as its answer.

#include <QString>

// A Google client's custom-scheme redirect: its id with the labels reversed, then ":/auth".
QString GoogleSchemeRedirect(const QString &ClientId);
// The lower-cased scheme (without ":") of the Google redirect the file sets, or of the client id
// it names; empty when that redirect is no custom scheme (a loopback address) or nothing is set.
QString GoogleRedirectSchemeOf(const QString &RegistrationFile);
// The same for the file beside the program, read once.
const QString &GoogleRedirectScheme();
