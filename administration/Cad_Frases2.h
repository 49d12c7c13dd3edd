#pragma once
// The standard phrases ("Cadastro de Frases"): a named text with the
// complaint, examination, diagnosis, procedure and CID that usually go with
// it, owned by one professional or, with professional 0, shared by all. The
// list holds the logged professional's phrases and the shared ones.
#include <QtWidgets/QWidget>

class QEvent;
namespace Ui {
class TCad_Frases2;
}
namespace db {
class DataSet;
class DataSource;
}

class TCad_Frases2 : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Frases2(QWidget* parent = nullptr);
    ~TCad_Frases2() override;

    void Incluir();
    void Alterar();
    void Gravar();
    void Cancelar();
    void Excluir();
    void VaiPara();
    void BuscaCID();
    void Auditoria();

    db::DataSet* Frases = nullptr;
    db::DataSource* xFrases = nullptr;
    Ui::TCad_Frases2* m_ui;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void estadoMudou();
    void mostraSetor();
    void reabre(const QVariant& indice);
};
