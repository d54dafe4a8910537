// Placeholder bodies while the mail, conversion, tag and dialling commands are being written;
// replaced by contacts_form_send.cpp and contacts_form_tags.cpp.

#include "modules/contacts/contacts_form.h"

void TContactsForm::SendMailMIClick() {}
void TContactsForm::SendMailSMIPopup(QMenu *) {}
void TContactsForm::SendEmailMIClick() {}
QString TContactsForm::GetEMailFieldIDs() { return QString(); }
QString TContactsForm::GetEMailRecipients(qint32) { return QString(); }
void TContactsForm::ConvertToAppointmentExecute() {}
void TContactsForm::ConvertToTaskExecute() {}
void TContactsForm::ConvertToNoteExecute() {}
void TContactsForm::TagsMIPopup(QMenu *) {}
void TContactsForm::TagsMIClick() {}
void TContactsForm::TagsAddMIClick() {}
void TContactsForm::TagsEditMIClick() {}
void TContactsForm::TagsRemoveAllMIClick() {}
void TContactsForm::AddTag(const QString &) {}
bool TContactsForm::HasPhoneNumber() const { return false; }
void TContactsForm::DialSMIPopup(QMenu *) {}
