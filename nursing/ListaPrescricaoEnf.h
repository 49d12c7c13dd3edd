#pragma once
// The printed nursing prescription: a landscape A4 sheet with the company,
// the patient and his bed at the prescription's moment, one row per care item
// with a mark for every hour slot it is due at and every slot whose care was
// given, the users who scheduled or checked slots, and the author's block.
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <memory>

namespace db {
class Query;
}
namespace report {
struct Document;
class ImageItem;
class Item;
class Report;
}  // namespace report

class TListaPrescricaoEnf : public QObject {
    Q_OBJECT
public:
    explicit TListaPrescricaoEnf(QObject* parent = nullptr);
    ~TListaPrescricaoEnf() override;

    db::Query* PrescricaoEnf = nullptr;   // the header (parameter INDICE)
    db::Query* Itens = nullptr;           // its items, in number order

    // The codes already in the legend, and the legend as printed.
    QStringList ListaMed;
    QString ListaEnfermagem;
    // Whether the foot prints the moment of the print.
    bool dataHoraNoRodape = true;

    // The sheet of prescription `indice`; an empty document when there is none.
    report::Document Documento(qint64 indice);

    // The titles of the twelve hour pairs of a day that begins at `inicio`:
    // "06-07", "08-09", ...
    static QStringList titulosPares(int inicio);
    // Where a slot's scheduling (`checagem` false) or check mark stands in an
    // item row, in millimetres from the row's top-left.
    static QPointF posicaoMarca(int slot, bool checagem);
    // The bed label of an attendance at a moment: ward "," bed of the
    // latest bed period begun by then; "Leito de Observação" when none.
    static QString leitoNoMomento(const QVariant& cps, const QDateTime& quando);
    // The marks' pictures: "Aprazado", "Checado" and "Rodelado".
    static QImage simbolo(int tipo);

private:
    void QuickRepBeforePrint();
    void CorpoBeforePrint();
    void BandaItensBeforePrint();
    void preenchehorarios();
    void QRBand2BeforePrint();
    void QuickRepAfterPrint();
    void legenda(const QString& codigo);

    // What the bands print, worked out before each of them.
    QString w_Leito, m_textoItem, m_titulo[12], m_nome, m_coren, m_funcao;
    QImage m_assinatura;
    QColor m_corRodape;
    bool m_cinza = false;
    int m_inicio = 0;
    std::unique_ptr<report::Report> m_relatorio;
    report::ImageItem* img_[24] = {};
    report::ImageItem* ximg_[24] = {};
};
