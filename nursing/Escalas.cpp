/*
 * Opens a scale window from its class name given as text. AbreEscala first checks the attendance
 * and, when asked to, the nursing evaluation, then lets janela map the name to a window type,
 * hands the window its context and runs it modally. The names stand twice, in janelasEscala and in
 * the comparisons of janela, and the two lists must be kept equal.
 */
#include "nursing/Escalas.h"

#include <QtWidgets/QWidget>

#include "nursing/EscalaBronco.h"
#include "nursing/EscalaGlasgow.h"
#include "nursing/EscalaMaddox.h"
#include "nursing/EscalasAcesso.h"
#include "nursing/EscalasDependencia.h"
#include "nursing/EscalasNews.h"
#include "nursing/EscalasPele.h"
#include "nursing/EscalasQueda.h"
#include "nursing/EscalasSedacao.h"
#include "nursing/TEVClinico.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/Messages.h"

namespace escalas {

QStringList janelasEscala()
{
    return {QStringLiteral("TBRADEN"), QStringLiteral("TNIX"), QStringLiteral("TMORSE"), QStringLiteral("THUMPYDUMPY"),
            QStringLiteral("TTEVClinico"), QStringLiteral("TTEVCirurgico"), QStringLiteral("TNews"), QStringLiteral("TPews"),
            QStringLiteral("TRASS"), QStringLiteral("TRAMSAY"), QStringLiteral("TFUGULIN"), QStringLiteral("TBARTHEL"),
            QStringLiteral("TGLASGOW"), QStringLiteral("TAVALIABRONCO"), QStringLiteral("TMADOX"),
            QStringLiteral("TAVALIAFLEBITE"), QStringLiteral("TAVALIAINFECCAO"), QStringLiteral("TDinni")};
}

namespace {

// Gives the differently typed windows one return type, so that janela can be a plain chain of
// comparisons and its caller needs to know the base class alone.
template <class T>
TJanelaEscala* escalaDe(QWidget* dono)
{
    return ui::dialogoProprio<T>(dono);
}

// The match is exact and case-sensitive. A name listed in janelasEscala but left out here would be
// offered and then open nothing, because the chain ends in a null pointer.
TJanelaEscala* janela(QWidget* dono, const QString& classe)
{
    if (classe == QLatin1String("TBRADEN")) return escalaDe<TBRADEN>(dono);
    if (classe == QLatin1String("TNIX")) return escalaDe<TNIX>(dono);
    if (classe == QLatin1String("TMORSE")) return escalaDe<TMORSE>(dono);
    if (classe == QLatin1String("THUMPYDUMPY")) return escalaDe<THUMPYDUMPY>(dono);
    if (classe == QLatin1String("TTEVClinico")) return escalaDe<TTEVClinico>(dono);
    if (classe == QLatin1String("TTEVCirurgico")) return escalaDe<TTEVCirurgico>(dono);
    if (classe == QLatin1String("TNews")) return escalaDe<TNews>(dono);
    if (classe == QLatin1String("TPews")) return escalaDe<TPews>(dono);
    if (classe == QLatin1String("TRASS")) return escalaDe<TRASS>(dono);
    if (classe == QLatin1String("TRAMSAY")) return escalaDe<TRAMSAY>(dono);
    if (classe == QLatin1String("TFUGULIN")) return escalaDe<TFUGULIN>(dono);
    if (classe == QLatin1String("TBARTHEL")) return escalaDe<TBARTHEL>(dono);
    if (classe == QLatin1String("TGLASGOW")) return escalaDe<TGLASGOW>(dono);
    if (classe == QLatin1String("TAVALIABRONCO")) return escalaDe<TAVALIABRONCO>(dono);
    if (classe == QLatin1String("TMADOX")) return escalaDe<TMADOX>(dono);
    if (classe == QLatin1String("TAVALIAFLEBITE")) return escalaDe<TAVALIAFLEBITE>(dono);
    if (classe == QLatin1String("TAVALIAINFECCAO")) return escalaDe<TAVALIAINFECCAO>(dono);
    if (classe == QLatin1String("TDinni")) return escalaDe<TDinni>(dono);
    return nullptr;
}

}  // namespace

bool AbreEscala(QWidget* dono, const QString& classe, int codigoCps, int avaliacaoEnf, bool exigeAvaliacao)
{
    if (codigoCps <= 0) {
        ui::warning(QStringLiteral("Paciente não informado.\rSelecione um paciente!"));
        return false;
    }
    // With exigeAvaliacao false, a zero or negative evaluation passes this point and is handed to
    // the window as it is.
    if (exigeAvaliacao && avaliacaoEnf <= 0) {
        ui::warning(QStringLiteral("Antes de preencher as escalas é necessário Criar uma avaliação/evolução.\rSelecione um paciente!"));
        return false;
    }
    TJanelaEscala* w = janela(dono, classe);
    // An unknown class is refused without a message, unlike the two refusals above.
    if (!w) return false;
    // The window is kept between openings, so its context is written anew before each exec();
    // otherwise it would still hold the previous attendance.
    w->CodigoCPS = codigoCps;
    w->CodigoPAC = 0;
    w->AvaliacaoEnf = avaliacaoEnf;
    w->exec();
    return true;
}

}  // namespace escalas
