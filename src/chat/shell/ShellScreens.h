#pragma once

// Every screen the root view hosts, each taking the root view through
// setRootView() with the port its folder declares.
#include "chat/account/LoginScreen.h"
#include "chat/account/MemberMenuScreen.h"
#include "chat/account/PasswordResetScreen.h"
#include "chat/account/RegistrationScreen.h"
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
