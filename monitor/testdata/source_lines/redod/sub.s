; included
sub     lda #$01
        rts
