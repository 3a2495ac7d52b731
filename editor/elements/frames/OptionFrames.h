#pragma once

// Adds the option frame of every element kind that has one to the frame
// table the element base reads (RegisterOptionsFrame). The program calls it
// once at start-up, beside RegisterElementKinds.
void RegisterOptionFrames();
