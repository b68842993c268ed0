// menu.h -- the main menu of five picture buttons.
#pragma once

extern int Nappi_y[5];      // top edge of each button on the screen
extern int ButtonStatus[5]; // 0 normal, 1 hovered, 2 pressed
extern int Lopet;           // 1 once Quit was clicked

void Valikko();          // the menu until Quit; called by main
void Valikko_frame();    // one frame of the menu; does nothing once Lopet is 1
void VialaKerranPojat(); // reopens the four map streams
int Credits();           // the credits picture until Space
