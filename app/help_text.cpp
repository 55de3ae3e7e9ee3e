// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/help_text.h"

using namespace Qt::StringLiterals;

// Holds the wording of --help and of the hint after a refusal as two fixed strings, with nothing
// computed. The options, defaults, file paths and exit statuses named in them are therefore
// copies, and a change to the code that settles one of them has to be repeated here by hand. Both
// strings carry their own final line break, which is why main() prints them with printText(): the
// help to standard output with status 0, the hint to standard error with status 2.
QString helpText()
{
    // A raw string is printed as it stands: backslashes and quotes need no escape, every space
    // counts, and a closing parenthesis directly followed by a double quote would end it early.
    // Descriptions start after 20 columns: "--results FILE" is 14 characters, with 2 spaces before
    // and 4 after. An option too long for that, such as --check-results [FILE], has its
    // description on the next line. Within an entry the Chinese comes before its English, and both
    // need the same change. Statuses to keep in step with the commands: --check and --codes 0 or
    // 1, --check-results and --slip 0 or 2.
    return uR"(用法 Usage: kestrand [選項 OPTIONS] [題目檔 PASSAGE]
           kestrand --check [題目檔 PASSAGE]
           kestrand --check-results [成績檔 FILE|URI]
           kestrand --summary [成績 SOURCE...] [--pdf OUT.pdf]
           kestrand --slip 成績來源 RESULTS 考試編號 EXAM_ID 輸出 OUT.pdf
           kestrand --practice [--results 紀錄檔 FILE] [題目檔 PASSAGE]
           kestrand --progress [--results 紀錄檔 FILE]
           kestrand --codes 字 TEXT
           kestrand --sitting-new URI 場次名稱 NAME 題目檔 PASSAGE [--room ROOM]
                    [--roster FILE.csv] [--same-stretch]
           kestrand --sitting-start URI 場次編號 ID [--in SECONDS]
           kestrand --sitting-report URI 場次編號 ID [--pdf OUT.pdf]
           kestrand --invigilate URI

繁體中文打字測驗：從 Big5 題目檔取 150 個字，限時 120 秒輸入。
A timed typing exam for Traditional Chinese: 150 characters of a Big5
passage, typed in 120 seconds.

  PASSAGE           題目檔，代替程式旁的 data.txt（設定檔：passage=）
                    the passage file, instead of data.txt beside the program
                    (in a configuration file: passage=)
  --results FILE    每次測驗結束（計分或中途關閉）後，在 CSV 檔 FILE 加上一筆紀錄
                    after every exam, scored or closed before the time-out,
                    append one record to the CSV file FILE
                    (in a configuration file: results=)
                    FILE 是 postgresql:// 或 postgres:// 網址時，改寫進該伺服器的
                    exam_results 資料表；密碼放在 ~/.pgpass、passfile= 或 PGPASSFILE
                    a postgresql:// or postgres:// URI in place of FILE inserts
                    it into that server's table exam_results; the password goes
                    in ~/.pgpass, passfile= or PGPASSFILE, never in the URI
  --candidate NAME  應試者的姓名或編號，寫進紀錄，並顯示在視窗標題
                    the candidate's name or number, written into each record
                    and shown in the window title
                    (in a configuration file: candidate=)
  --seat NAME       座位或電腦的名稱，寫進紀錄；預設是電腦的主機名稱
                    the seat's or computer's name, written into each record;
                    the host name by default (in a configuration file: seat=)
  --sign-in         第一次測驗前，先在小視窗輸入應試者的姓名或編號（並顯示座位），
                    代替 --candidate；已有 --candidate 或 candidate= 時先填好它；
                    按「取消」就結束程式，不考試也不寫紀錄
                    before the first exam, a small dialog asks for the
                    candidate's name or number, in place of --candidate, and
                    shows the seat; a --candidate or candidate= given as well
                    is filled in; cancelling ends the program, without an exam
                    or a record (in a configuration file: sign-in=true)
  --check-input     第一次測驗前，先用輸入法打出「中文」，「開始」才能按；
                    按「取消」就結束程式
                    before the first exam, 中文 is to be typed through the
                    input method; 開始 is enabled once it is committed;
                    cancelling ends the program
                    (in a configuration file: check-input=true)
  --practice        練習：和測驗一樣，但每次練習都記在自己的練習紀錄
                    ~/.local/share/kestrand/practice.csv（或 --results 指定的地方），
                    結束後在板旁列出錯了和漏了的字、打成了什麼和它們的輸入碼
                    practice: an exam as always, each run kept in your own
                    history, ~/.local/share/kestrand/practice.csv (or where
                    --results says), and after it, beside the board, the
                    characters missed, what was typed instead and their codes
  --progress        開一個視窗，看練習紀錄裡每次的速度、最佳、最近十次的中位數、
                    合格的次數和最常錯的字
                    open a window on the practice history: each run's speed,
                    the best, the median of the last ten, the passes and the
                    characters missed most often
  --sitting ID      加入 --results 伺服器上的場次 ID：以准考證號（--candidate 或簽到視窗）
                    對名冊登入，顯示「等待監考人員開始」，到監考人員設定的時刻一起開始；
                    題目由伺服器發給，成績交給伺服器核對，每人只考一次；
                    設定檔有 room= 時，自動加入該考場開放中的場次
                    join sitting ID on the --results server: the candidate
                    signs in by the number on its roster (--candidate or the
                    sign-in dialog), the seat waits for the invigilator's start
                    and starts at its moment with the room; the server deals
                    the exam and checks the result, one attempt each; with
                    room= in a configuration file, the room's open sitting is
                    joined by itself
  --check           只檢查題目檔能不能用來考試，不開視窗：印出字數和不同的字數，
                    或不能用的字和它的位置；能用時結束狀態是 0，否則是 1
                    only check whether the passage can be used for an exam,
                    without a window: print how many characters it holds and
                    how many distinct, or the character that cannot be used
                    and where it stands; exit status 0 when usable, else 1
  --check-results [FILE]
                    只檢查 FILE（檔案或 postgresql:// 網址；沒有時是設定檔的 results=）
                    能不能收下紀錄，不開視窗；伺服器的登入要能寫入每個欄位；
                    能時結束狀態是 0，否則印出原因，結束狀態是 2
                    only check whether records can go to FILE (a file or a
                    postgresql:// URI; without one, the configured results=),
                    a server's login allowed to insert every column, without a
                    window; exit status 0 when they can, else the reason and
                    status 2
  --summary [SOURCE...]
                    開一個視窗，列出成績檔或 postgresql:// 網址（可以有好幾個）裡的
                    每一場考試，附合格率、速度中位數和圖表；讀不到的來源印出原因，
                    結束狀態是 2；讀不懂的列會說出來源和列數；沒有指定來源時讀設定的 results
                    open a window on every exam the results files or
                    postgresql:// URIs hold (one or more): a table to sort and
                    filter, the pass rate, the median speed and the charts; a
                    source that cannot be read is refused with its reason and
                    status 2, rows that cannot be read are counted per source;
                    with no source, the configured results
  --pdf OUT.pdf     與 --summary 一起用：不開視窗，把摘要寫成 PDF 檔 OUT.pdf；
                    成功時結束狀態是 0，否則是 2
                    with --summary: no window, the summary written to the PDF
                    file OUT.pdf instead; exit status 0 when written, else 2
  --slip RESULTS EXAM_ID OUT.pdf
                    把成績來源 RESULTS（成績檔或 postgresql:// 網址）裡考試編號
                    EXAM_ID 的成績單寫成 PDF 檔 OUT.pdf，不開視窗；寫好時結束狀態是 0，
                    否則印出原因，結束狀態是 2
                    write the result slip of the exam EXAM_ID in RESULTS (a
                    results file or a postgresql:// URI) to the PDF file
                    OUT.pdf, without a window; exit status 0 once written,
                    else the reason and status 2
  --codes TEXT      印出 TEXT 每個字的倉頡、速成、注音和粵拼（取自 Unihan），一字一行，
                    不開視窗；有漢字查不到輸入碼時說出是哪個字，結束狀態是 1，否則是 0
                    print the 倉頡, 速成, 注音 and 粵拼 codes of each character
                    of TEXT (from Unihan), one line each, without a window;
                    exit status 1, naming it, when an ideograph has none, else 0
  --sitting-new URI NAME PASSAGE
                    在伺服器 URI 上開一個場次（監考人員的帳號），題目檔先像 --check
                    一樣檢查，再存進伺服器；印出場次編號
                    make a sitting on the server URI (an invigilator's login),
                    the passage checked as --check checks it and stored in the
                    server; print the sitting's id
    --room ROOM     場次的考場（設定檔：room=） the sitting's room (room=)
    --roster FILE.csv
                    考生名單：准考證號,姓名，一行一人；每個不能用的列都說出行號和原因
                    the roster, 准考證號,姓名 a line; every bad row named by its
                    line and why
    --same-stretch  全場考同一段題目，不是每個座位各取一段
                    the whole room dealt one stretch, not each seat its own
  --sitting-start URI ID [--in SECONDS]
                    場次在伺服器時鐘 SECONDS 秒後（預設 5）同時開始
                    start every seat of the sitting at once, SECONDS ahead on
                    the server's clock (5 by default)
  --sitting-report URI ID [--pdf OUT.pdf]
                    場次的報告，名單上每位考生一行：完成（成績）、中止、中斷、未到；
                    有 --pdf 時寫成 PDF 檔
                    the sitting's report, one line per roster candidate:
                    完成 with the result, 中止, 中斷, 未到; with --pdf, as a PDF
                    場次指令成功時結束狀態是 0，否則印出一行原因，結束狀態是 2
                    the sitting's commands exit 0, else 2 with one line why
  --invigilate URI  監考台：在伺服器 URI 上開新場次或開啟場次（監考人員的帳號），
                    即時看每個座位、開始、准予重考、報告和成績單存成 PDF；
                    沒有顯示器或伺服器外掛時結束狀態是 2
                    the invigilator's console: make or open a sitting on the
                    server URI (an invigilator's login), watch every seat as it
                    happens, start it, grant a re-sit, and write the report and
                    the slips as PDFs; status 2 without a display or the
                    server's plug-in
  -h, --help        顯示這段說明
                    show this help
  -v, --version     顯示程式版本
                    show the program's version

設定檔：先讀系統的 /etc/xdg/kestrand/kestrand.conf，再讀使用者的
~/.config/kestrand/kestrand.conf，最後是命令列，後者優先；但系統設定檔
[locked] 群組裡設為 true 的鍵（例如 results=true），使用者和命令列都不能更改。
Configuration files: the system's /etc/xdg/kestrand/kestrand.conf, then the
user's ~/.config/kestrand/kestrand.conf, then the command line, each later one
winning; except that a key the system's file sets to true in its [locked]
group (results=true, say) cannot be changed by the user's file or the command
line.

不加任何引數、也沒有設定檔時，題目取自程式旁的 data.txt，不寫任何檔案。
With no arguments and no configuration file the passage is data.txt beside the
program and nothing is written. Qt's own options, such as -platform xcb, are
accepted too.
詳細說明 More: man kestrand
)"_s;
}

// Says nothing of what was wrong, because main() prints the reason on the line before. It goes to
// standard error with that reason, so a refused command puts nothing on standard output for a
// script to mistake for an answer.
QString helpHint() { return u"Try 'kestrand --help' for more information. 用法請見 kestrand --help。\n"_s; }
