; LOADTQ.SYS, the loader image that the writer puts into the first track:
; 512 bytes of master-boot-record code, then the loader body.
;
; This is our own small loader. It proves what the writer made: the master
; boot record reads the body sectors named by its sector table (bytes
; 434-438) from cylinder 0, head 0 through the BIOS, checks the body's
; signature, sector table and word sum, and prints one verdict line on the
; first serial port ("TQ-OK 2 3 4" or "TQ-BAD checksum"). A good body then
; runs: it prints "TQ-BODY <tag>" and boots the active partition's boot
; sector, or prints "TQ-HALT no active partition" and halts.
;
; Assemble: nasm -f bin -o LOADTQ.SYS loadtq.asm

        cpu 386
        bits 16

RELOC           equ 0x0600      ; where the master boot record moves to
BOOT            equ 0x7C00      ; where the BIOS loads it, and where the
                                ; partition's boot sector goes later
BODY            equ 0x8000      ; where the body is read to
BODY_BYTES      equ 2048        ; the body image the checksum covers
BODY_MAX        equ 4           ; sectors
TABLE           equ 434         ; sector table in the master boot record
PARTITIONS      equ 446         ; partition table in the master boot record
COM1            equ 0x3F8
SUM_TARGET      equ 0x565A      ; the word sum of a good body ("ZV")

%ifndef BODY_LENGTH
%define BODY_LENGTH 1500        ; bytes of body in the file
%endif
%ifndef BODY_TAG
%define BODY_TAG 'body-1'
%endif

; ---------------------------------------------------------------------------
; Master boot record: bytes 0-431 are code and data; the writer fills in the
; marker at 432, the sector table at 434 and keeps byte 439; 440-511 come
; from the disk.

        section mbr start=0 vstart=RELOC

mbr:
        cli
        xor ax, ax
        mov ds, ax
        mov es, ax
        mov ss, ax
        mov sp, BOOT
        sti
        cld
        mov si, BOOT            ; move out of the way of the boot sector
        mov di, RELOC
        mov cx, 256
        rep movsw
        jmp 0:relocated

relocated:
        mov [drive], dl
        call serial_init

        mov di, BODY            ; a short body is followed by zero bytes
        mov cx, BODY_BYTES / 2
        xor ax, ax
        rep stosw

        mov si, RELOC + TABLE
        mov bx, BODY
        mov bp, BODY_MAX
.next:
        mov cl, [si]
        test cl, cl
        jz .loaded
        mov di, 3               ; tries
.try:
        mov ax, 0x0201          ; read one sector: cylinder 0, head 0, sector cl
        xor ch, ch
        xor dh, dh
        mov dl, [drive]
        int 0x13
        jnc .read
        xor ax, ax              ; reset the disk and try again
        mov dl, [drive]
        int 0x13
        mov cl, [si]
        dec di
        jnz .try
        mov si, msg_read
        jmp fail
.read:
        add bx, 512
        inc si
        dec bp
        jnz .next
.loaded:
        mov si, msg_nobody
        cmp bx, BODY
        je fail

        mov si, msg_signature
        cmp dword [BODY], 'ZVTQ'
        jne fail

        xor ax, ax
        mov si, BODY
        mov cx, BODY_BYTES / 2
.sum:
        add ax, [si]
        add si, 2
        loop .sum
        mov si, msg_checksum
        cmp ax, SUM_TARGET
        jne fail

        mov si, RELOC + TABLE   ; the body names the same sectors
        mov di, BODY + 8
        mov cx, 5
        repe cmpsb
        mov si, msg_table
        jne fail

        mov si, msg_ok
        call puts
        mov si, RELOC + TABLE
.number:
        lodsb
        test al, al
        jz .numbers_done
        push ax
        mov al, ' '
        call putc
        pop ax
        aam                     ; ah = tens, al = ones
        test ah, ah
        jz .ones
        push ax
        mov al, ah
        add al, '0'
        call putc
        pop ax
.ones:
        add al, '0'
        call putc
        cmp si, RELOC + TABLE + 5
        jb .number
.numbers_done:
        call crlf
        mov dl, [drive]
        jmp 0:body_entry

fail:                           ; si: the reason
        push si
        mov si, msg_bad
        call puts
        pop si
        call puts
        call crlf
halt:
        cli
        hlt
        jmp halt

serial_init:                    ; 115200 baud, 8N1, no interrupts
        mov dx, COM1 + 1
        xor al, al
        out dx, al
        mov dl, (COM1 + 3) & 0xFF
        mov al, 0x80
        out dx, al
        mov dl, COM1 & 0xFF
        mov al, 1
        out dx, al
        inc dx
        xor al, al
        out dx, al
        mov dl, (COM1 + 3) & 0xFF
        mov al, 3
        out dx, al
        ret

putc:                           ; al
        push dx
        push cx
        push ax
        mov dx, COM1 + 5
        mov cx, 0xFFFF          ; a missing port does not hang the loader
.wait:
        in al, dx
        test al, 0x20
        loopz .wait
        pop ax
        mov dx, COM1
        out dx, al
        pop cx
        pop dx
        ret

puts:                           ; si: zero-terminated text
        lodsb
        test al, al
        jz .done
        call putc
        jmp puts
.done:
        ret

crlf:
        mov al, 13
        call putc
        mov al, 10
        jmp putc

msg_ok:         db 'TQ-OK', 0
msg_bad:        db 'TQ-BAD ', 0
msg_read:       db 'read', 0
msg_nobody:     db 'no body', 0
msg_signature:  db 'signature', 0
msg_checksum:   db 'checksum', 0
msg_table:      db 'table', 0
product:        db 'Trelliq'    ; marks the master boot record as installed
drive:          db 0

%if ($ - mbr) > 432
%error master boot record code is longer than 432 bytes
%endif
        times 432 - ($ - mbr) db 0
        dw 0                    ; 432: marker, set by the writer
        times 5 db 0            ; 434: sector table, set by the writer
        db 0                    ; 439
        times 510 - ($ - mbr) db 0
        dw 0xAA55               ; 510: ignored, the disk keeps its own

; ---------------------------------------------------------------------------
; Body: runs at BODY with the boot drive in dl and the master boot record
; (and its partition table) still at RELOC.

        section body follows=mbr vstart=BODY

body:
        db 'ZVTQ'               ; 0: signature
        dw 0                    ; 4
        dw 0                    ; 6: checksum word, set by the writer
        times 5 db 0            ; 8: sector table, set by the writer
        times 16 - ($ - body) db 0
tag:    db BODY_TAG, 0          ; 16: what this body says it is
        times 32 - ($ - body) db 0

body_entry:                     ; 32
        mov [boot_drive], dl
        mov si, msg_body
        call body_puts
        mov si, tag
        call body_puts
        call body_crlf

        mov si, RELOC + PARTITIONS
        mov cx, 4
.find:
        cmp byte [si], 0x80
        je .found
        add si, 16
        loop .find
        mov si, msg_no_active
        jmp body_stop

.found:
        mov [entry], si
        mov eax, [si + 8]       ; its first sector, LBA
        mov [packet_lba], eax
        mov ah, 0x42            ; extended read
        mov dl, [boot_drive]
        mov si, packet
        int 0x13
        jnc .loaded
        mov si, [entry]         ; no extensions: the entry's CHS address
        mov dh, [si + 1]
        mov cx, [si + 2]
        mov dl, [boot_drive]
        mov bx, BOOT
        mov ax, 0x0201
        int 0x13
        jnc .loaded
        mov si, msg_boot_read
        jmp body_stop
.loaded:
        mov si, msg_no_signature
        cmp word [BOOT + 510], 0xAA55
        jne body_stop

        mov si, msg_boot
        call body_puts
        mov ax, [entry]
        sub ax, RELOC + PARTITIONS
        shr ax, 4
        add al, '1'
        call body_putc
        call body_crlf
        mov si, [entry]         ; ds:si: the entry, as boot sectors expect
        mov dl, [boot_drive]
        jmp 0:BOOT

body_stop:                      ; si: the last line
        call body_puts
        call body_crlf
.halt:
        cli
        hlt
        jmp .halt

body_putc:                      ; al
        push dx
        push cx
        push ax
        mov dx, COM1 + 5
        mov cx, 0xFFFF
.wait:
        in al, dx
        test al, 0x20
        loopz .wait
        pop ax
        mov dx, COM1
        out dx, al
        pop cx
        pop dx
        ret

body_puts:
        lodsb
        test al, al
        jz .done
        call body_putc
        jmp body_puts
.done:
        ret

body_crlf:
        mov al, 13
        call body_putc
        mov al, 10
        jmp body_putc

msg_body:          db 'TQ-BODY ', 0
msg_boot:          db 'TQ-BOOT ', 0
msg_no_active:     db 'TQ-HALT no active partition', 0
msg_boot_read:     db 'TQ-HALT boot sector unreadable', 0
msg_no_signature:  db 'TQ-HALT boot sector without signature', 0

        align 4
packet:         db 16, 0        ; disk address packet: one sector to 0:BOOT
                dw 1
                dw BOOT, 0
packet_lba:     dd 0, 0
boot_drive:     db 0
entry:          dw 0

; The rest of the body is filler that the checksum has to cover.
FILLER          equ 512         ; body offset where the filler starts
%if BODY_LENGTH < FILLER
%error BODY_LENGTH must be at least 512
%endif
%if ($ - body) > FILLER
%error body code runs into the filler
%endif
        times FILLER - ($ - body) db 0
%assign i FILLER
%rep BODY_LENGTH - FILLER
        db (i * 7 + 3) & 0xFF
%assign i i + 1
%endrep
