#pragma once
// The storage subsystem's own message texts, as CP932 bytes.
#include <string>

namespace pelka::storage {

// "メモリーカードの項目名が長すぎます": a memory card item name of 1023 bytes or more.
const std::string& MsgItemNameTooLong();
// A memory card file that does not hold a whole card: "damaged memory card \"" + path + "\": " +
// what is wrong.
std::string MsgDamagedCard(const std::string& path, const std::string& reason);

}  // namespace pelka::storage
