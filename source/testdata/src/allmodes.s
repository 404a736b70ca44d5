                    *= $1000                                    
table               = $11DC                                    
last                = $12DC                                    
start:             clc                                          
m_adc:             adc ($FB,X)                                  
                   adc $FB                                      
                   adc #$2A                                     
                   adc table                                    
                   adc ($FB),Y                                  
                   adc $FB,X                                    
                   adc table,Y                                  
                   adc table,X                                  
m_and:             and ($FB,X)                                  
                   and $FB                                      
                   and #$2A                                     
                   and table                                    
                   and ($FB),Y                                  
                   and $FB,X                                    
                   and table,Y                                  
                   and table,X                                  
m_asl:             asl $FB                                      
                   asl A                                        
                   asl table                                    
                   asl $FB,X                                    
                   asl table,X                                  
m_bcc:             bcc m_bcc                                    
m_bcs:             bcs m_bcs                                    
m_beq:             beq m_beq                                    
m_bit:             bit $FB                                      
                   bit table                                    
m_bmi:             bmi m_bmi                                    
m_bne:             bne m_bne                                    
m_bpl:             bpl m_bpl                                    
m_brk:             brk                                          
m_bvc:             bvc m_bvc                                    
m_bvs:             bvs m_bvs                                    
m_clc:             clc                                          
m_cld:             cld                                          
m_cli:             cli                                          
m_clv:             clv                                          
m_cmp:             cmp ($FB,X)                                  
                   cmp $FB                                      
                   cmp #$2A                                     
                   cmp table                                    
                   cmp ($FB),Y                                  
                   cmp $FB,X                                    
                   cmp table,Y                                  
                   cmp table,X                                  
m_cpx:             cpx #$2A                                     
                   cpx $FB                                      
                   cpx table                                    
m_cpy:             cpy #$2A                                     
                   cpy $FB                                      
                   cpy table                                    
m_dec:             dec $FB                                      
                   dec table                                    
                   dec $FB,X                                    
                   dec table,X                                  
m_dex:             dex                                          
m_dey:             dey                                          
m_eor:             eor ($FB,X)                                  
                   eor $FB                                      
                   eor #$2A                                     
                   eor table                                    
                   eor ($FB),Y                                  
                   eor $FB,X                                    
                   eor table,Y                                  
                   eor table,X                                  
m_inc:             inc $FB                                      
                   inc table                                    
                   inc $FB,X                                    
                   inc table,X                                  
m_inx:             inx                                          
m_iny:             iny                                          
m_jmp:             jmp start                                    
                   jmp (vector)                                 
m_jsr:             jsr start                                    
m_lda:             lda ($FB,X)                                  
                   lda $FB                                      
                   lda #$2A                                     
                   lda table                                    
                   lda ($FB),Y                                  
                   lda $FB,X                                    
                   lda table,Y                                  
                   lda table,X                                  
m_ldx:             ldx #$2A                                     
                   ldx $FB                                      
                   ldx table                                    
                   ldx $FB,Y                                    
                   ldx table,Y                                  
m_ldy:             ldy #$2A                                     
                   ldy $FB                                      
                   ldy table                                    
                   ldy $FB,X                                    
                   ldy table,X                                  
m_lsr:             lsr $FB                                      
                   lsr A                                        
                   lsr table                                    
                   lsr $FB,X                                    
                   lsr table,X                                  
m_nop:             nop                                          
m_ora:             ora ($FB,X)                                  
                   ora $FB                                      
                   ora #$2A                                     
                   ora table                                    
                   ora ($FB),Y                                  
                   ora $FB,X                                    
                   ora table,Y                                  
                   ora table,X                                  
m_pha:             pha                                          
m_php:             php                                          
m_pla:             pla                                          
m_plp:             plp                                          
m_rol:             rol $FB                                      
                   rol A                                        
                   rol table                                    
                   rol $FB,X                                    
                   rol table,X                                  
m_ror:             ror $FB                                      
                   ror A                                        
                   ror table                                    
                   ror $FB,X                                    
                   ror table,X                                  
m_rti:             rti                                          
m_rts:             rts                                          
m_sbc:             sbc ($FB,X)                                  
                   sbc $FB                                      
                   sbc #$2A                                     
                   sbc table                                    
                   sbc ($FB),Y                                  
                   sbc $FB,X                                    
                   sbc table,Y                                  
                   sbc table,X                                  
m_sec:             sec                                          
m_sed:             sed                                          
m_sei:             sei                                          
m_sta:             sta ($FB,X)                                  
                   sta $FB                                      
                   sta table                                    
                   sta ($FB),Y                                  
                   sta $FB,X                                    
                   sta table,Y                                  
                   sta table,X                                  
m_stx:             stx $FB                                      
                   stx table                                    
                   stx $FB,Y                                    
m_sty:             sty $FB                                      
                   sty table                                    
                   sty $FB,X                                    
m_tax:             tax                                          
m_tay:             tay                                          
m_tsx:             tsx                                          
m_txa:             txa                                          
m_txs:             txs                                          
m_tya:             tya                                          
forced:          .byte $AD,$FB,$00                              
                 .byte $BE,$FB,$00                              
                 .byte $9D,$10,$00                              
                   lda $0010,Y                                  
                   jsr $0010                                    
odd:             .byte $07,$FB                                  
                 .byte $EB,$01                                  
                 .byte $A7,$FB                                  
                 .byte $02                                      
back:              bne $10DA                                    
                   beq ahead                                    
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
                   nop                                          
ahead:             rts                                          
vector:            brk                                          
                   bpl $11DD                                    
                   ora ($02,X)                                  
                 .byte $03,$04                                  
                   ora $06                                      
                 .byte $07,$08                                  
                   ora #$0A                                     
                 .byte $0B,$0C                                  
                   ora $0F0E                                    
                   bpl $11FF                                    
                 .byte $12                                      
                 .byte $13,$14                                  
                   ora $16,X                                    
                 .byte $17,$18                                  
                   ora $1B1A,Y                                  
                 .byte $1C,$1D,$1E                              
                 .byte $1F,$20,$21                              
                 .byte $22                                      
                 .byte $23,$24                                  
                   and $26                                      
                 .byte $27,$28                                  
                   and #$2A                                     
                 .byte $2B,$2C                                  
                   and $2F2E                                    
                   bmi $123F                                    
                 .byte $32                                      
                 .byte $33,$34                                  
                   and $36,X                                    
                 .byte $37,$38                                  
                   and $3B3A,Y                                  
                 .byte $3C,$3D,$3E                              
                 .byte $3F,$40,$41                              
                 .byte $42                                      
                 .byte $43,$44                                  
                   eor $46                                      
                 .byte $47,$48                                  
                   eor #$4A                                     
                 .byte $4B,$4C                                  
                   eor $4F4E                                    
                   bvc $127F                                    
                 .byte $52                                      
                 .byte $53,$54                                  
                   eor $56,X                                    
                 .byte $57,$58                                  
                   eor $5B5A,Y                                  
                 .byte $5C,$5D,$5E                              
                 .byte $5F,$60,$61                              
                 .byte $62                                      
                 .byte $63,$64                                  
                   adc $66                                      
                 .byte $67,$68                                  
                   adc #$6A                                     
                 .byte $6B,$6C                                  
                   adc $6F6E                                    
                   bvs $12BF                                    
                 .byte $72                                      
                 .byte $73,$74                                  
                   adc $76,X                                    
                 .byte $77,$78                                  
                   adc $7B7A,Y                                  
                 .byte $7C,$7D,$7E                              
                 .byte $7F,$80,$81                              
                 .byte $82,$83                                  
                   sty $85                                      
                   stx $87                                      
                   dey                                          
                 .byte $89,$8A                                  
                 .byte $8B,$8C                                  
                   sta $8F8E                                    
                   bcc $11FF                                    
                 .byte $92                                      
                 .byte $93,$94                                  
                   sta $96,X                                    
                 .byte $97,$98                                  
                   sta $9B9A,Y                                  
                 .byte $9C,$9D,$9E                              
                 .byte $9F,$A0,$A1                              
                   ldx #$A3                                     
                   ldy $A5                                      
                   ldx $A7                                      
                   tay                                          
                   lda #$AA                                     
                 .byte $AB,$AC                                  
                   lda $AFAE                                    
                   bcs $123F                                    
                 .byte $B2                                      
                 .byte $B3,$B4                                  
                   lda $B6,X                                    
                 .byte $B7,$B8                                  
                   lda $BBBA,Y                                  
                   ldy $BEBD,X                                  
                 .byte $BF,$C0,$C1                              
                 .byte $C2,$C3                                  
                   cpy $C5                                      
                   dec $C7                                      
                   iny                                          
                   cmp #$CA                                     
                 .byte $CB,$CC                                  
                   cmp $CFCE                                    
                   bne $127F                                    
                 .byte $D2                                      
                 .byte $D3,$D4                                  
                   cmp $D6,X                                    
                 .byte $D7,$D8                                  
                   cmp $DBDA,Y                                  
                 .byte $DC,$DD,$DE                              
                 .byte $DF,$E0,$E1                              
                 .byte $E2,$E3                                  
                   cpx $E5                                      
                   inc $E7                                      
                   inx                                          
                   sbc #$EA                                     
                 .byte $EB,$EC                                  
                   sbc $EFEE                                    
                   beq $12BF                                    
                 .byte $F2                                      
                 .byte $F3,$F4                                  
                   sbc $F6,X                                    
                 .byte $F7,$F8                                  
                   sbc $FBFA,Y                                  
                 .byte $FC,$FD,$FE                              
                 .byte $FF,$AD,$34                              
