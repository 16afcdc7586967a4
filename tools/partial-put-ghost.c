/* Does the compositing manager show what a window holds after partial puts?
 * A window with a square that moves a cell at each step; each step puts only
 * the old and the new cell, as the game does. After a few steps the program
 * stops, waits, and compares the screen (the root window's picture) with the
 * window's own picture (its pixmap, as the X server holds it), and again 3 s
 * later: a compositor that is merely late has caught up by then, one that
 * lost the damage has not. Each trial starts from a window sent whole.
 *   partial-put-ghost [options]
 *     --trials N      trials (30)          --steps N   steps per trial (8)
 *     --delay MS      between steps (30)   --put       XPutImage, not XShmPutImage
 *     --bbox          one put of the two cells' bounding box, not two puts
 *     --sync-each     XSync after every put, not once per step
 *     --path P        back (between two cells), walk (a random walk), line
 *                     (on to the right, up to 9 steps: each step reaches
 *                     beyond the cells of the step before)
 *     --whole         the whole window at every step
 *     --repeat        each step puts the previous step's cells again too
 *     --size WxH      the window's size (320x256)
 *     --settle MS     after the last step, put its cells again MS later
 * Prints a line per trial that did not show the window's picture at once,
 * then "trials N shown N late N stale N". Build: cc -O2 partial-put-ghost.c
 * -lX11 -lXext. Run it on a display (tools/partial-put-ghost.sh).
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

enum { CELL = 32 };
static int W = 320, H = 256, COLS, ROWS;

static Display* dpy;
static Window win;
static GC gc;
static XImage* image;
static XShmSegmentInfo shm;
static int useShm = 1, bbox = 0, syncEach = 0, whole = 0, repeat = 0;

static void sleepMs(int ms) {
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static void fill(int x, int y, int w, int h, unsigned long pixel) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) XPutPixel(image, i, j, pixel);
}

static void put(int x, int y, int w, int h) {
    if (useShm) XShmPutImage(dpy, win, gc, image, x, y, x, y, w, h, False);
    else XPutImage(dpy, win, gc, image, x, y, x, y, w, h);
    if (syncEach) XSync(dpy, False);
}

/* The cells of one step: the old and the new square (and with --repeat the
 * cell the square left a step before). */
static void putCells(int earlierCol, int earlierRow, int oldCol, int oldRow, int col, int row) {
    if (repeat && !whole) put(earlierCol * CELL, earlierRow * CELL, CELL, CELL);
    if (whole) {
        put(0, 0, W, H);
    } else if (bbox) {
        int left = oldCol < col ? oldCol : col, top = oldRow < row ? oldRow : row;
        int right = oldCol > col ? oldCol : col, bottom = oldRow > row ? oldRow : row;
        put(left * CELL, top * CELL, (right - left + 1) * CELL, (bottom - top + 1) * CELL);
    } else {
        put(oldCol * CELL, oldRow * CELL, CELL, CELL);
        put(col * CELL, row * CELL, CELL, CELL);
    }
    XSync(dpy, False);
}

/* Pixels of the window's area on the screen that differ from its picture. */
static long differing(void) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    XImage* screen = XGetImage(dpy, DefaultRootWindow(dpy), x, y, W, H, AllPlanes, ZPixmap);
    XImage* own = XGetImage(dpy, win, 0, 0, W, H, AllPlanes, ZPixmap);
    long count = 0;
    if (!screen || !own) return -1;
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i)
            if ((XGetPixel(screen, i, j) ^ XGetPixel(own, i, j)) & 0xffffff) ++count;
    XDestroyImage(screen);
    XDestroyImage(own);
    return count;
}

int main(int argc, char** argv) {
    int trials = 30, steps = 8, delay = 30, settle = -1;
    const char* path = "walk";
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "0";
        if (!strcmp(a, "--trials")) trials = atoi(next), ++i;
        else if (!strcmp(a, "--steps")) steps = atoi(next), ++i;
        else if (!strcmp(a, "--delay")) delay = atoi(next), ++i;
        else if (!strcmp(a, "--settle")) settle = atoi(next), ++i;
        else if (!strcmp(a, "--path")) path = next, ++i;
        else if (!strcmp(a, "--size")) sscanf(next, "%dx%d", &W, &H), ++i;
        else if (!strcmp(a, "--put")) useShm = 0;
        else if (!strcmp(a, "--bbox")) bbox = 1;
        else if (!strcmp(a, "--sync-each")) syncEach = 1;
        else if (!strcmp(a, "--whole")) whole = 1;
        else if (!strcmp(a, "--repeat")) repeat = 1;
        else { fprintf(stderr, "partial-put-ghost: unknown option %s\n", a); return 2; }
    }
    COLS = W / CELL, ROWS = H / CELL;
    if (!(dpy = XOpenDisplay(NULL))) { fprintf(stderr, "partial-put-ghost: no display\n"); return 1; }
    const int screen = DefaultScreen(dpy);
    Visual* visual = DefaultVisual(dpy, screen);
    const int depth = DefaultDepth(dpy, screen);
    if (useShm && !XShmQueryExtension(dpy)) useShm = 0;
    if (useShm) {
        image = XShmCreateImage(dpy, visual, depth, ZPixmap, NULL, &shm, W, H);
        shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * H, IPC_CREAT | 0600);
        shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
        shm.readOnly = False;
        XShmAttach(dpy, &shm);
        XSync(dpy, False);
        shmctl(shm.shmid, IPC_RMID, NULL);
    } else {
        image = XCreateImage(dpy, visual, depth, ZPixmap, 0, malloc((size_t)W * H * 4), W, H, 32, 0);
    }
    XSetWindowAttributes attributes = {0};
    attributes.background_pixmap = None;  /* only our puts fill the window */
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    win = XCreateWindow(dpy, DefaultRootWindow(dpy), 100, 100, W, H, 0, CopyFromParent, InputOutput,
                        CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    XSizeHints hints = {.flags = PPosition | PMinSize | PMaxSize, .min_width = W, .max_width = W,
                        .min_height = H, .max_height = H};
    XSetWMNormalHints(dpy, win, &hints);
    XStoreName(dpy, win, "partial-put-ghost");
    gc = XCreateGC(dpy, win, 0, NULL);
    XMapWindow(dpy, win);
    for (XEvent event;;) {
        XNextEvent(dpy, &event);
        if (event.type == MapNotify) break;
    }
    sleepMs(1500);  /* framed, and shown by the compositor */

    const unsigned long background = 0x406080, colours[] = {0xe0c020, 0x20c0e0, 0xe02080, 0x80e020};
    int shown = 0, late = 0, stale = 0;
    srand(1);
    for (int trial = 1; trial <= trials; ++trial) {
        const int line = !strcmp(path, "line");
        int col = line ? 0 : 3, row = 3;
        fill(0, 0, W, H, background);
        fill(col * CELL, row * CELL, CELL, CELL, colours[0]);
        put(0, 0, W, H);
        XSync(dpy, False);
        sleepMs(300);
        int oldCol = col, oldRow = row, earlierCol = col, earlierRow = row;
        for (int step = 1; step <= steps; ++step) {
            earlierCol = oldCol, earlierRow = oldRow;
            oldCol = col, oldRow = row;
            if (!strcmp(path, "back")) col = col == 3 ? 4 : 3;
            else if (line) col = step % COLS;
            else {
                do {
                    const int d = rand() % 4;
                    col = oldCol + (d == 0) - (d == 1);
                    row = oldRow + (d == 2) - (d == 3);
                } while (col < 0 || col >= COLS || row < 0 || row >= ROWS);
            }
            fill(oldCol * CELL, oldRow * CELL, CELL, CELL, background);
            fill(col * CELL, row * CELL, CELL, CELL, colours[step % 4]);
            putCells(earlierCol, earlierRow, oldCol, oldRow, col, row);
            if (step < steps) sleepMs(delay);
        }
        if (settle >= 0) {
            sleepMs(settle);
            putCells(earlierCol, earlierRow, oldCol, oldRow, col, row);
        }
        sleepMs(300);
        long differ = differing();
        if (differ == 0) {
            ++shown;
            continue;
        }
        sleepMs(3000);
        const long later = differing();
        if (later == 0) ++late;
        else ++stale;
        printf("trial %d: %ld pixels differ, %ld 3 s later\n", trial, differ, later);
        fflush(stdout);
    }
    printf("trials %d shown %d late %d stale %d\n", trials, shown, late, stale);
    return 0;
}
