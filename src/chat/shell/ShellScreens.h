#pragma once

// Every screen the root view hosts. The stand-ins are replaced one by one as
// the real screens arrive: a real screen keeps the class name and takes the
// root view through setRootView() with the port its folder declares, the
// port its stand-in takes; only its include line here (and the import in
// AppRootView.qml) changes.
#include "chat/account/LoginScreen.h"
#include "chat/lists/BlockListScreen.h"
#include "chat/lists/PersonListScreen.h"
#include "chat/lists/PersonPanel.h"
#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/lists/RoomMemberPanel.h"
#include "chat/lists/UnblockPanel.h"
#include "chat/private/ConversationPage.h"
#include "chat/private/PartnerMenu.h"
#include "chat/profile/PasswordChangeScreen.h"
#include "chat/profile/ProfileScreen.h"
#include "chat/profile/SecondPasswordForm.h"
#include "chat/profile/VerificationScreen.h"
#include "chat/room/RoomPage.h"
#include "chat/shell/NetworkLostNotice.h"
#include "chat/shell/TabBar.h"
#include "chat/shell/VersionCheckScreen.h"
#include "chat/shell/standins/MemberMenuScreen.h"
#include "chat/shell/standins/PasswordResetScreen.h"
#include "chat/shell/standins/RegistrationScreen.h"
