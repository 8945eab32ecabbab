// Empty on purpose: a target that is made of other libraries still needs one source file.
