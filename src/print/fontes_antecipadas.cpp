#include "print/fontes_antecipadas.h"

#include <QFontDatabase>

#include <dlfcn.h>

TFontesAntecipadas::TFontesAntecipadas()
{
    // Fontconfig is Qt's font back end here, loaded with Qt's GUI library;
    // without it (another back end) there is nothing to read ahead.
    using Iniciar = int (*)();
    auto iniciar = reinterpret_cast<Iniciar>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (!iniciar)
        return;
    fio_ = std::thread([this, iniciar] {
        iniciar();
        std::unique_lock<std::mutex> trava(mutex_);
        condicao_.wait(trava, [this] { return liberado_; });
        if (aplicacao_)
            QFontDatabase::families();
    });
}

TFontesAntecipadas::~TFontesAntecipadas()
{
    Liberar(false);
}

void TFontesAntecipadas::AplicacaoCriada()
{
    Liberar(true);
}

void TFontesAntecipadas::Esperar()
{
    Liberar(true);
    if (fio_.joinable())
        fio_.join();
}

void TFontesAntecipadas::Liberar(bool aplicacao)
{
    {
        const std::lock_guard<std::mutex> trava(mutex_);
        if (!liberado_)
            aplicacao_ = aplicacao;
        liberado_ = true;
    }
    condicao_.notify_one();
    if (!aplicacao && fio_.joinable())
        fio_.join();
}
