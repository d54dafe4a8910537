#pragma once

// The ids of the standard contact fields, apart from their definitions so that every user of a
// contact can name them.

#include <QtGlobal>

// The notes field.
inline constexpr qint32 ContactNotesFieldID = 99;

// The standard field ids of contacts (1 .. 63) and of contact groups (80 .. 89). Databases, item
// files, clipboard streams and the properties of exported cards hold these numbers, so none may
// change; the caption of a field is language text 250 + its id. An address group is its head
// (the street) and the four parts after it.
namespace ContactField {
enum : qint32 {
    FirstName = 1,
    LastName = 2,
    MobilePhone = 3,
    HomePhone = 4,
    EMail = 5,
    HomeAddress = 6,
    HomeStreet = HomeAddress,
    HomeCity = 7,
    HomeState = 8,
    HomeZIP = 9,
    HomeCountry = 10,
    ICQ = 11,
    MSN = 12,
    AIM = 13,
    WebPage = 14,
    Birthday = 15,
    MiddleName = 16,
    MaidenName = 17,
    MobileEMail = 18,
    Spouse = 19,
    Company = 21,
    JobTitle = 22,
    BusinessFax = 23,
    BusinessPhone = 24,
    BusinessEMail = 25,
    BusinessWebPage = 26,
    BusinessAddress = 27,
    BusinessStreet = BusinessAddress,
    BusinessCity = 28,
    BusinessState = 29,
    BusinessZIP = 30,
    BusinessCountry = 31,
    BusinessMobilePhone = 32,
    Yahoo = 33,
    GaduGadu = 34,
    Jabber = 35,
    Skype = 36,
    Department = 37,
    HomeFax = 38,
    CarPhone = 39,
    RadioPhone = 40,
    HomePhone2 = 41,
    Pager = 42,
    OfficeLocation = 43,
    OtherAddress = 44,
    OtherStreet = OtherAddress,
    OtherCity = 45,
    OtherState = 46,
    OtherZIP = 47,
    OtherCountry = 48,
    OtherEMail = 49,
    OtherPhone = 50,
    HomeWebPage = 51,
    OtherWebPage = 52,
    FTPAddress = 53,
    Blog = 54,
    ProfilePage = 55,
    CompanyPhone = 56,
    PrimaryPhone = 57,
    OtherFax = 58,
    AssistantPhone = 59,
    Anniversary = 60,
    PersonalEMail = 61,
    WorkEMail = 62,
    NewsletterAddress = 63,

    GroupName = 80,
    GroupPhone = 81,
    GroupFax = 82,
    GroupEMail = 83,
    GroupWebPage = 84,
    GroupAddress = 85,
    GroupStreet = GroupAddress,
    GroupCity = 86,
    GroupState = 87,
    GroupZIP = 88,
    GroupCountry = 89,

    // Values a contact or group gives like fields but never stores; lists show them as columns.
    GroupNames = 90,
    Access = 91,
    Attachments = 92,
    Created = 93,
    LastChanged = 94,
    Tags = 95,
    // The contact list's photo column.
    Photo = 98,
};
} // namespace ContactField
