#pragma once
// Fontconfig reads its configuration and font cache on first use, and Qt's
// font database is then built from it: the largest single cost of the first
// text a process measures or draws. TFontesAntecipadas does both on another
// thread while the process prepares everything else (the application object,
// the configuration, the database, the windows), and is waited for before
// anything is measured or drawn with a font: a second, concurrent first use
// would read it all again.
//
//   TFontesAntecipadas fontes;        // before the application object
//   QGuiApplication app(argc, argv);
//   fontes.AplicacaoCriada();         // the font database may be built
//   ...                               // work that uses no font
//   fontes.Esperar();                 // before the first font is used

#include <condition_variable>
#include <mutex>
#include <thread>

class TFontesAntecipadas
{
public:
    TFontesAntecipadas();
    ~TFontesAntecipadas();   // lets the thread end (without the font database when it was never allowed)
    TFontesAntecipadas(const TFontesAntecipadas &) = delete;
    TFontesAntecipadas &operator=(const TFontesAntecipadas &) = delete;

    // The QGuiApplication exists: the thread may build the font database.
    void AplicacaoCriada();
    // Returns once the thread has ended. Idempotent.
    void Esperar();

private:
    void Liberar(bool aplicacao);

    std::thread fio_;
    std::mutex mutex_;
    std::condition_variable condicao_;
    bool liberado_ = false, aplicacao_ = false;
};
