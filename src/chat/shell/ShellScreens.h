#pragma once

// Every screen the root view hosts. The stand-ins are replaced one by one as
// the real screens arrive: a real screen keeps the class name and takes the
// root view through setRootView() with the port its folder declares, the
// port its stand-in takes; only its include line here (and the import in
// AppRootView.qml) changes.
#include "chat/account/LoginScreen.h"
#include "chat/account/MemberMenuScreen.h"
#include "chat/account/PasswordResetScreen.h"
#include "chat/account/RegistrationScreen.h"
#include "chat/lists/RoomDirectoryScreen.h"
#include "chat/room/RoomPage.h"
#include "chat/shell/NetworkLostNotice.h"
#include "chat/shell/TabBar.h"
#include "chat/shell/VersionCheckScreen.h"
#include "chat/shell/standins/RoomMemberPanel.h"
#include "chat/shell/standins/BlockListScreen.h"
#include "chat/shell/standins/UnblockPanel.h"
#include "chat/shell/standins/VerificationScreen.h"
#include "chat/shell/standins/PasswordChangeScreen.h"
#include "chat/shell/standins/SecondPasswordForm.h"
#include "chat/shell/standins/ProfileScreen.h"
#include "chat/shell/standins/PersonListScreen.h"
#include "chat/shell/standins/PersonPanel.h"
#include "chat/shell/standins/ConversationPage.h"
#include "chat/shell/standins/PartnerMenu.h"
