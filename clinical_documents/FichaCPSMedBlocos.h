#pragma once
// The building blocks the physician's attendance sheets share: reading the
// attendance, the company header, the patient's address and registration,
// the text sections and the page footer.
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <functional>

class QImage;

#include "platform/report/Page.h"

namespace db {
class Database;
class Query;
class Transaction;
}
namespace report {
class Band;
class ImageItem;
class Item;
class Report;
}

namespace fichacpsmed {

// A field of the dataset's current row as text (trimmed), or formatted as a
// date with `formato`; empty without a row or the field.
QString fichaCpsMedCampo(db::Query* ds, const char* nome, const char* formato = nullptr);
// Rows of a statement as maps of upper-case column names (at most `maximo`).
QList<QVariantMap> fichaCpsMedLinhas(db::Database* banco, db::Transaction* trans, const QString& sql, const QVariantMap& params,
                                     int maximo = 1);
// The first row of a statement on the main database; empty when none.
QVariantMap fichaCpsMedLinha(const QString& sql, const QVariantMap& params);
QString fichaCpsMedTx(const QVariantMap& m, const char* nome);
// The patient's address as the A4 sheet prints it (the number always).
QString fichaCpsMedEndereco(db::Query* pac);
// The registration number: the attendance's, else the patient's, else the card.
QString fichaCpsMedMatricula(db::Query* cps, db::Query* pac);
// The sheet's row of the current attendance and its rich texts as HTML.
void fichaCpsMedLeAtendimento(const QString& colunas, QVariantMap& linha, QHash<QString, QString>& textos, const QStringList& ricos);
// Company header, attendance number, title and the attendance's dates.
void fichaCpsMedCabecalho(report::Band& b, double L, const std::function<QString()>& titulo, double tamanhoTitulo = 14);
report::Item& fichaCpsMedRodape(report::Report& r, double L, const QString& nome, const std::function<QString()>& atendente);
// The user who registered the attendance (CPS1.CODIGO), for the footer.
QString fichaCpsMedAtendente();
// A text section: a header over a stretching rich text, left out (height 0)
// when `mostra` says so.
report::Band* fichaCpsMedSecao(report::Band* anterior, double L, std::function<QString()> cabecalho, std::function<QString()> html,
                               std::function<bool()> mostra);
// The sheets' page: A4 in the orientation; the body's width.
double fichaCpsMedPagina(report::Report& r, report::Orientation orientacao);
QString fichaCpsMedTextoPlano(const QString& html);
// The patient's whole years on the attendance's date; empty without dates.
QString fichaCpsMedIdade(db::Query* pac, db::Query* cps);
// The emergency sheets' line of vital signs from the sheet's row.
QString fichaCpsMedSinaisVitais(const QVariantMap& cps);
// The attendance's internal exam requests (CPS6, TIPO "I"), in order.
QStringList fichaCpsMedExamesInternos();
// The signature picture shown (not stretched), or hidden without one.
void fichaCpsMedPoeAssinatura(report::ImageItem* item, const QImage& img);

}  // namespace fichacpsmed
