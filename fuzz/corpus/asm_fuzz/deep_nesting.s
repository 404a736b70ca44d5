 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 .if 1
 lda #((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))))
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
 .endif
