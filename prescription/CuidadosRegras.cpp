/*
 * Holds the fixed rules that turn the text chosen in a care, solution or diet field into an
 * interval, a list of choices or a refusal. The functions keep no state between calls and get the
 * current day and the settings as arguments. Choices are matched by their exact wording, accents
 * and case included, so a changed label in the lists on screen needs the same change here.
 */
#include "prescription/CuidadosRegras.h"

namespace prescricao {

QString IntervaloControle(const QString& controle)
{
    return controle.trimmed() == QString::fromUtf8("Balanço Hidrico") ? QString::fromUtf8("Diário") : QStringLiteral("A.C.M.");
}

// nullopt tells the caller to leave the interval alone, which is different from an empty text that
// would blank it.
std::optional<QString> IntervaloMonitorizacao(const QString& monitorizacao)
{
    const QString m = monitorizacao.trimmed();
    if (m == QString::fromUtf8("Pressão arterial invasiva") || m == QString::fromUtf8("Monitorização Cardiaca") ||
        m == QStringLiteral("Oximetro de pulso"))
        return QStringLiteral("Continua");
    if (m == QString::fromUtf8("Pressão arterial não invasiva")) return QStringLiteral("2/2 hs");
    return std::nullopt;
}

// A setting made only of blanks counts as unset, so Motora falls back to 8/8 hs and Respiratória
// to 6/6 hs. A horaMotora of " 12/12 hs " comes back without its outer spaces.
std::optional<QString> IntervaloFisioterapia(const QString& fisioterapia, const QString& horaMotora, const QString& horaRespiratoria)
{
    const QString f = fisioterapia.trimmed();
    if (f == QStringLiteral("Motora")) return horaMotora.trimmed().isEmpty() ? QStringLiteral("8/8 hs") : horaMotora.trimmed();
    if (f == QString::fromUtf8("Respiratória"))
        return horaRespiratoria.trimmed().isEmpty() ? QStringLiteral("6/6 hs") : horaRespiratoria.trimmed();
    return std::nullopt;
}

// Only the listed flows match, with the text compared untrimmed: 5 and 8 lts/min give true, 6
// lts/min gives false.
bool OxigenioPorCateter(const QString& quantidade)
{
    static const QStringList fluxos{QString::fromUtf8("Oxigênio 1 lt/min"),  QString::fromUtf8("Oxigênio 2 lts/min"),
                                    QString::fromUtf8("Oxigênio 3 lts/min"), QString::fromUtf8("Oxigênio 4 lts/min"),
                                    QString::fromUtf8("Oxigênio 5 lts/min"), QString::fromUtf8("Oxigênio 8 lts/min"),
                                    QString::fromUtf8("Oxigênio 10 lts/min"), QString::fromUtf8("Oxigênio 15 lts/min"),
                                    QStringLiteral("Ar Comprimido")};
    return fluxos.contains(quantidade);
}

ListasVentilacao ListasDaVentilacao(const QString& tipo)
{
    ListasVentilacao l;
    if (tipo.trimmed() == QString::fromUtf8("Espontânea")) {
        // Empty lists alone would not say that the values already chosen must go; this flag does.
        l.limpa = true;
        return l;
    }
    l.modos = {QStringLiteral("VCV"), QStringLiteral("PCV"), QStringLiteral("BIPAP"), QStringLiteral("CPAP"), QStringLiteral("PSV")};
    l.marcas = {QStringLiteral("DIXTAL"), QStringLiteral("CIRRUS"), QStringLiteral("INTER - 5")};
    return l;
}

bool VentilacaoMecanica(const QString& tipo)
{
    const QString t = tipo.trimmed();
    return t == QStringLiteral("Invasiva") || t == QString::fromUtf8("Não Invasiva");
}

// The two switches are applied in order, and with both off the result changes nothing. A volume
// holding an empty text means the current one is blanked because there are several to choose from;
// with a single volume, as for Glicose 10%, 500ml is filled in directly.
VolumesSolucao VolumesDaSolucao(const QString& solucao, bool solucoesPadrao, bool volumesPorSolucao)
{
    VolumesSolucao r;
    const QString s = solucao.trimmed();
    const auto u = [](const char* t) { return QString::fromUtf8(t); };
    if (solucoesPadrao) {
        if (s == u("Fisiológico 0,9%")) {
            r.volumes = {u("10ml"), u("100ml"), u("250ml"), u("500ml")};
            r.volume = QString();
        } else if (s == u("Glicosada 5%")) {
            r.volumes = {u("100ml"), u("250ml"), u("500ml")};
            r.volume = QString();
        } else if (s == u("Glicosada 10%") || s == u("Glicofisiológico") || s == u("Ringer lactato")) {
            r.volumes = {u("500ml")};
            r.volume = u("500ml");
        } else {
            // Returns before the second switch is looked at, so a refusal by the standard list
            // stands even when both are on.
            r.recusada = true;
            return r;
        }
        r.mudaLista = true;
    }
    if (volumesPorSolucao) {
        r.mudaLista = true;
        // Drops the list the first switch may have filled, so volumes of the two sets are never
        // mixed.
        r.volumes.clear();
        if (s == u("Cloreto de Sódio 0,9%")) {
            r.volumes = {u("10ml"), u("100ml"), u("250ml"), u("500ml"), u("1000ml")};
            r.volume = QString();
        } else if (s == u("Glicose 5%")) {
            r.volumes = {u("100ml"), u("250ml"), u("500ml")};
            r.volume = QString();
        } else if (s == u("Glicose 10%") || s == u("Venofundin 6%") || s == u("Glicofisiológico") || s == u("Ringer com Lactato")) {
            r.volumes = {u("500ml")};
            r.volume = u("500ml");
        }
    }
    return r;
}

// Runs the edit rule on a changed copy and passes its answer on, an empty one meaning no refusal.
// The author's refusal is recognised by its opening words, so rewording it in RecusaEdicao would
// silently lose the button's ending.
QString RecusaAtalho(const Edicao& e, const QDate& hoje, const QString& final)
{
    Edicao atalho = e;
    // The suspend-after-lock test of the edit rule is not one of the quick-add's.
    atalho.suspendendo = true;
    const QString recusa = RecusaEdicao(atalho, hoje);
    if (recusa.startsWith(QString::fromUtf8("Impossivel alterar Prescrição feita por outro usuário")))
        return QString::fromUtf8("Impossivel alterar Prescrição feita por outro usuário.\rPor favor realize uma cópia") + final;
    return recusa;
}

// The limit is midnight at the start of yesterday: with today the 10th, the 9th at 00:00 is
// accepted and the 8th at 23:59 refused. A prescription without a valid date is not refused.
QString RecusaSuspensaoSolucao(const QDateTime& dataHoraPrescricao, const QDate& hoje)
{
    if (dataHoraPrescricao.isValid() && dataHoraPrescricao < QDateTime(hoje.addDays(-1), QTime(0, 0)))
        return QString::fromUtf8("Impossivel alterar Prescrição c/ data\ranterior a de ontem. Por favor realize\ruma cópia.");
    return QString();
}

// The limit is today's midnight, so with today the 10th, the 9th at 23:59 is refused unless
// liberaAcesso is set.
QString RecusaNovaDieta(const QDateTime& dataHoraPrescricao, const QDate& hoje, bool liberaAcesso)
{
    if (!liberaAcesso && dataHoraPrescricao.isValid() && dataHoraPrescricao < QDateTime(hoje, QTime(0, 0)))
        return QString::fromUtf8("Impossivel alterar Prescrição c/ data\ranterior a de hoje. Por favor realize\ruma cópia.");
    return QString();
}

}  // namespace prescricao
