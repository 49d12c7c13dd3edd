#pragma once
// Statements of the dispensing audit: the issued and returned items of one
// attendance or of every attendance of a period, the lists of their notes
// and the sums by product of the consumption charts. The window replaces
// numbered lines of each statement (line 2 the item join, line 6 the
// conditions, lines 7 and 8 the order); every value the user typed is a
// bound parameter.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariantMap>

namespace auditoria {

enum class Movimento { Saida, Devolucao };

// The selection of the first page of the window.
struct Filtro {
    bool todasContas = false;
    QString atendimento;   // Edit1
    QDate inicio, fim;
    QString hora1 = QStringLiteral("00:00"), hora2 = QStringLiteral("23:59");
    int custo1 = 0, custo2 = 0;
    bool todasNotas = true;
    QString nota;
    bool todosProdutos = true;
    QString produto;
    bool todosTratamentos = true;
    QString tratamento;
};

// Lines and parameter values of one statement for a selection.
struct Composicao {
    QString linhaJuncao;   // line 2
    QString linhaWhere;    // line 6
    QVariantMap parametros;
};

// The statement texts as the window starts with them.
QStringList sqlConsultaSaida();
QStringList sqlConsultaDevolucao();
QStringList sqlRelacaoSaidas();
QStringList sqlRelacaoDevolucoes();
QStringList sqlGraficoSaidas();
QStringList sqlGraficoDevolucoes();

// The issue or return items of the selection. A typed note, product,
// treatment or attendance that is not a whole number is refused with a
// warning naming the field (db::Abort).
Composicao compoeItens(Movimento m, const Filtro& f);
// The distinct notes of the selection (no note and no product filter).
Composicao compoeNotas(Movimento m, const Filtro& f);

// Line 7 of the item statement for a title click on the column of `campo`.
QString linhaOrdem(Movimento m, const QString& campo);

// "hh:mm" read as a time; an incomplete text reads as the given default.
QTime leHora(const QString& texto, const QTime& padrao);

}  // namespace auditoria
