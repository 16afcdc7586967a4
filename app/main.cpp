// ぽむる! — start the application, open the main window, play until it closes.
#include <cstdio>
#include <exception>
#include <memory>
#include <string_view>

#include "app/Unit1.h"
#include "game/Rules.h"
#include "platform/Application.h"

int main(int, char** argv) {
    // Every text the game shows, so the face chosen can show them all.
    const std::string_view texts[] = {view::TitleText, view::CreditText, "SCORE:0123456789",
                                      game::StageClearText, game::GameOverText};
    try {
        platform::TApplication application(argv[0]);
        application.SetDesktopId("io.github.pomuru_game.Pomuru");  // resources/io.github.pomuru_game.Pomuru.desktop
        application.Initialize(texts);
        application.CreateForm(std::make_unique<TForm1>());
        application.Run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pomuru: %s\n", error.what());
        return 1;
    }
    return 0;
}
