/*
 * Turns what is stored about an attendance and its exam items into what the results list shows: a
 * place, a status and a link to the report. The functions share no state and can be called in any
 * order.
 */
#include "exams/RegrasResultados.h"

#include <QtCore/QUrlQuery>

namespace resultados {

QString dependencia(int codigoPla)
{
    switch (codigoPla) {
        case 1: return QStringLiteral("Eletivo");
        case 2: return QStringLiteral("Emergência");
        case 3:
        case 7: return QStringLiteral("Internamento");
        default: return QString();
    }
}

QString nomeStatus(const ItemResultado& item)
{
    QString nome;
    const QString tipo = item.tipo.trimmed().toUpper();
    // The order of the tests matters: a report or signature wins over the laboratory's code, which
    // is read only when neither applies.
    if ((tipo == QLatin1String("R") || tipo == QLatin1String("Q")) && item.temLaudo) nome = QStringLiteral("Concluido");
    else if (item.assinado) nome = QStringLiteral("Concluido");
    else if (item.statusLab.trimmed().isEmpty()) nome = QStringLiteral("Processando");
    else if (item.statusLab.trimmed() == QLatin1String("3")) nome = QStringLiteral("Repete nova amostra");
    else if (item.statusLab.trimmed() == QLatin1String("4")) nome = QStringLiteral("Em andamento");
    else nome = QStringLiteral("Pendente");
    // This overrides whatever was chosen above. A type R item with an unsigned report is first
    // "Concluido" and leaves here as "Executado".
    if (!item.assinado && item.temLaudo) nome = QStringLiteral("Executado");
    return nome;
}

QUrl enderecoLaudo(const QString& base, qint64 atendimento, const QString& tipo, const QDate& data, const QTime& hora)
{
    // Only a web address opens in the desktop's browser.
    QUrl url(base.trimmed(), QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    // A base typed without its scheme has an empty one and is refused too.
    if (!url.isValid() || url.host().isEmpty() || (esquema != QLatin1String("http") && esquema != QLatin1String("https"))) return QUrl();
    // Trailing slashes go first, so a base path of "/app/" gives "/app/laudos/laudo.asp" without a
    // double slash.
    QString caminho = url.path();
    while (caminho.endsWith(QLatin1Char('/'))) caminho.chop(1);
    url.setPath(caminho + QStringLiteral("/laudos/laudo.asp"));
    const QString t = tipo.trimmed().toUpper();
    // U counts as an image here, though nomeStatus gives it no rule of its own.
    const bool imagem = t == QLatin1String("R") || t == QLatin1String("Q") || t == QLatin1String("U");
    QUrlQuery consulta;
    consulta.addQueryItem(QStringLiteral("indice"), QString::number(atendimento));
    consulta.addQueryItem(QStringLiteral("TIPO"), imagem ? t : QStringLiteral("L"));
    consulta.addQueryItem(QStringLiteral("LOG"), QStringLiteral("N"));
    consulta.addQueryItem(QStringLiteral("DATA"), data.toString(QStringLiteral("dd/MM/yyyy")));
    if (imagem) consulta.addQueryItem(QStringLiteral("XHORA"), hora.toString(QStringLiteral("hh:mm")));
    url.setQuery(consulta);
    return url;
}

}  // namespace resultados
