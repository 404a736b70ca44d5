m .macro
 #m \1\1
 .endm
 #m x
 .if 1 .else
 .endif