#include "nursing/Escalas.h"

#include <QtWidgets/QWidget>

#include "nursing/EscalasPele.h"
#include "nursing/EscalasQueda.h"
#include "nursing/TEVClinico.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/Messages.h"

namespace escalas {

QStringList janelasEscala()
{
    return {QStringLiteral("TBRADEN"), QStringLiteral("TNIX"), QStringLiteral("TMORSE"), QStringLiteral("THUMPYDUMPY"),
            QStringLiteral("TTEVClinico"), QStringLiteral("TTEVCirurgico")};
}

namespace {

template <class T>
TJanelaEscala* escalaDe(QWidget* dono)
{
    return ui::dialogoProprio<T>(dono);
}

TJanelaEscala* janela(QWidget* dono, const QString& classe)
{
    if (classe == QLatin1String("TBRADEN")) return escalaDe<TBRADEN>(dono);
    if (classe == QLatin1String("TNIX")) return escalaDe<TNIX>(dono);
    if (classe == QLatin1String("TMORSE")) return escalaDe<TMORSE>(dono);
    if (classe == QLatin1String("THUMPYDUMPY")) return escalaDe<THUMPYDUMPY>(dono);
    if (classe == QLatin1String("TTEVClinico")) return escalaDe<TTEVClinico>(dono);
    if (classe == QLatin1String("TTEVCirurgico")) return escalaDe<TTEVCirurgico>(dono);
    return nullptr;
}

}  // namespace

bool AbreEscala(QWidget* dono, const QString& classe, int codigoCps, int avaliacaoEnf, bool exigeAvaliacao)
{
    if (codigoCps <= 0) {
        ui::warning(QStringLiteral("Paciente não informado.\rSelecione um paciente!"));
        return false;
    }
    if (exigeAvaliacao && avaliacaoEnf <= 0) {
        ui::warning(QStringLiteral("Antes de preencher as escalas é necessário Criar uma avaliação/evolução.\rSelecione um paciente!"));
        return false;
    }
    TJanelaEscala* w = janela(dono, classe);
    if (!w) return false;
    w->CodigoCPS = codigoCps;
    w->CodigoPAC = 0;
    w->AvaliacaoEnf = avaliacaoEnf;
    w->exec();
    return true;
}

}  // namespace escalas
