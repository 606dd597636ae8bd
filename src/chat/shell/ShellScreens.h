#pragma once

// Every screen the root view hosts. The stand-ins are replaced one by one as
// the real screens arrive: a real screen keeps the class name, and only its
// include line here (and the import in CHATAPP_ZAVRI_V2View.qml) changes.
#include "chat/account/CHAT_ROOM_UP_LOGON.h"
#include "chat/lists/CHAT_ROOM_A_LIST.h"
#include "chat/room/ZAVRI_MAIN1.h"
#include "chat/shell/APP_DISCONNECT.h"
#include "chat/shell/CHATAPP_ZAVRI_MENU.h"
#include "chat/shell/CHAT_ROOM_VER.h"
#include "chat/shell/standins/CHAT_ROOM_U1_LIST_MENU.h"
#include "chat/shell/standins/CHAT_ROOM_U6_LIST.h"
#include "chat/shell/standins/CHAT_ROOM_U6_LIST_MENU.h"
#include "chat/shell/standins/CHAT_ROOM_UP_EMAIL.h"
#include "chat/shell/standins/CHAT_ROOM_UP_MENU.h"
#include "chat/shell/standins/CHAT_ROOM_UP_MPASSWORD.h"
#include "chat/shell/standins/CHAT_ROOM_UP_PASSWORD.h"
#include "chat/shell/standins/CHAT_ROOM_UP_PHOTO.h"
#include "chat/shell/standins/CHAT_ROOM_UP_REG.h"
#include "chat/shell/standins/CHAT_ROOM_UP_UPDATE.h"
#include "chat/shell/standins/CHAT_ROOM_U_LIST.h"
#include "chat/shell/standins/CHAT_ROOM_U_LIST_MENU.h"
#include "chat/shell/standins/ZAVRI_MAIN2.h"
#include "chat/shell/standins/ZAVRI_MAIN2_CHAT_U_MENU.h"
