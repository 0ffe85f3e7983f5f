# USB identity of the device and the bootloader byte sequences. The defaults are
# placeholders from the test range of an open vendor-ID registry; set the values
# of your device when configuring, e.g.
#   cmake -B build -DDeviceVendorId=0x1234 -DDeviceProductId=0x5678 ...
set(DeviceVendorId "0x1209" CACHE STRING "USB vendor ID of the device (application firmware)")
set(DeviceProductId "0x0001" CACHE STRING "USB product ID of the device running its application firmware")
set(BootloaderVendorId "" CACHE STRING "USB vendor ID in bootloader mode (empty: same as DeviceVendorId)")
set(BootloaderProductId "0x0002" CACHE STRING "USB product ID of the device running its bootloader")
set(BootloaderSwitchSequence "0x51,0x42,0x4C" CACHE STRING "3 bytes that make the device switch to its bootloader")
set(PreTransferSequence "0x51,0x56,0x50,0x52,0x45,0x46,0x57,0x31" CACHE STRING "8 bytes sent before the firmware records")

if(BootloaderVendorId STREQUAL "")
  set(QUORVEL_BOOTLOADER_VID "${DeviceVendorId}")
else()
  set(QUORVEL_BOOTLOADER_VID "${BootloaderVendorId}")
endif()

function(quorvel_check_sequence name count)
  string(REPLACE "," ";" bytes "${${name}}")
  list(LENGTH bytes n)
  if(NOT n EQUAL ${count})
    message(FATAL_ERROR "${name} must list ${count} bytes separated by commas, got '${${name}}'")
  endif()
endfunction()
quorvel_check_sequence(BootloaderSwitchSequence 3)
quorvel_check_sequence(PreTransferSequence 8)

# The udev rule wants lower-case hex without the 0x prefix.
function(quorvel_udev_hex out value)
  math(EXPR v "${value}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${v}" 2 -1 v)
  string(LENGTH "${v}" len)
  while(len LESS 4)
    set(v "0${v}")
    math(EXPR len "${len} + 1")
  endwhile()
  string(TOLOWER "${v}" v)
  set(${out} "${v}" PARENT_SCOPE)
endfunction()
