// The game module library; its code lives in the area folders beside this file.
