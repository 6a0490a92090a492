// Resource ids of the Windows program, shared by its resource script and code.
#pragma once

#define IDD_MAIN_DIALOG 101
#define IDI_QUILLORN 10
