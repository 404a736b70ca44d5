*=$c000
count = 5
.byte 1,2,3
.endif 5
:nop asl
